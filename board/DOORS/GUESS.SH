# The sample door: guess a number from 1 to 100 in seven tries.  It talks with the
# caller through its standard input and output, the caller's line, and greets him by
# the first name of the drop file DORINFO1.DEF in the node's folder $7.
secret=$(( $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 100 + 1 ))
first=""
[ -n "$7" ] && [ -f "$7/DORINFO1.DEF" ] && first=$(sed -n '7p' "$7/DORINFO1.DEF" | tr -cd 'A-Za-z0-9 -')
[ -n "$first" ] && printf '\r\n  Hello, %s!' "$first"
printf '\r\n  Guess the number!  I am thinking of a number from 1 to 100.\r\n'
printf '  You have seven tries.  Enter alone leaves the door.\r\n'
try=1
while [ "$try" -le 7 ]; do
    printf '\r\n  Try %d: ' "$try"
    read -r guess || exit 0
    [ -z "$guess" ] && exit 0
    guess=$(printf '%s' "$guess" | tr -cd '0-9' | sed 's/^0*//' | cut -c1-3)
    guess=${guess:-0}
    if [ "$guess" -eq "$secret" ]; then
        printf '\r\n  Right, it is %d!  Well done.\r\n' "$secret"
        exit 0
    elif [ "$guess" -lt "$secret" ]; then
        printf '  Higher.\r\n'
    else
        printf '  Lower.\r\n'
    fi
    try=$(( try + 1 ))
done
printf '\r\n  Out of tries: it was %d.  Better luck next time!\r\n' "$secret"
