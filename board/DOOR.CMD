# DOOR.CMD: opens the door a caller chose.  The node runs this script in the board
# root with the caller's line as standard input and output (a terminal that echoes
# and edits lines) and these arguments:
#   $1 node number   $2 node number in three digits   $3 port number
#   $4 line speed / 100   $5 door name (upper case, as the caller typed it)
#   $6 the door code of the caller's area
#   $7 the folder of this node's drop files DOOR.SYS and DORINFO1.DEF, written for
#      this caller just now (TEMP.<nnn> in the board root: every node has its own, so
#      doors opened on two nodes at once each read their own caller)
#
# Every door here is a script DOORS/<name>.SH, run with the same arguments; add a
# door by adding its script and a line to the door list (BULLETS/DOOR<code>.E).  A
# program written for other boards is started from its own script, which finds the
# drop files in $7.  The name is checked before it becomes part of a path.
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
