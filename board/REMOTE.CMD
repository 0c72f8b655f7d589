# REMOTE.CMD: the sysop's shell over a remote line.  The node runs this script in the
# board root when the sysop, calling in, answers Yes to "Shell to DOS?" and to "Swap
# memory?" in the sysop menu.  Its standard input and output are the caller's line
# (a terminal that echoes and edits lines); its one argument is
#   $1 the node number in three digits
#
# As shipped it only says what it would do.  To give the calling sysop a shell on
# the board's machine, remove the "echo" lines and the "#" before "exec" below -
# and remember that anyone who reaches the sysop menu with the sysop's password
# then has that shell.
echo "REMOTE.CMD on node $1: this sample only shows what it would do."
echo "It would start a shell here with:  exec /bin/sh -i"
echo "Edit REMOTE.CMD in the board folder to let it do so."
# exec /bin/sh -i
