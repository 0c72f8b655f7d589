# DOOR.CMD: opens the door a caller chose.  The node runs this script in the board
# root with the caller's line as standard input and output (a terminal that echoes
# and edits lines) and these arguments:
#   $1 node number   $2 node number in three digits   $3 port number
#   $4 line speed / 100   $5 door name (upper case, as the caller typed it)
#   $6 the door code of the caller's area
# The drop files DOOR.SYS and DORINFO1.DEF lie in the node's work directory (MAIN,
# or the RAM disk directory of the board's configuration).
#
# Every door here is a script DOORS/<name>.SH, run with the same arguments; add a
# door by adding its script and a line to the door list (BULLETS/DOOR<code>.E).  A
# program written for other boards is started from its own script, which finds the
# drop files as above.  The name is checked before it becomes part of a path.
door="$5"
case "$door" in
    '' | *[!A-Z0-9]*)
        echo "There is no door of that name."
        exit 1
        ;;
esac
if [ -f "DOORS/$door.SH" ]; then
    exec /bin/sh "DOORS/$door.SH" "$@"
fi
echo "There is no door of that name."
exit 1
