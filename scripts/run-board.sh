#!/usr/bin/env bash
# Runs the board: builds what is missing, makes the board directory when there is
# none, offers a telnet node (node 1) and takes up node 0 at this console, both
# through LUMA.CMD.
#   scripts/run-board.sh [BOARD_DIR]      (default: ~/tarnhub)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
board="${1:-${TARNHUB_BOARD:-$HOME/tarnhub}}"

"$src/scripts/install-deps.sh"
"$src/scripts/build.sh" "$src/build" >/dev/null

port="${TARNHUB_PORT:-2323}"
"$src/scripts/make-board.sh" "$src/build" "$board" "$port"
board="$(cd "$board" && pwd)"
cd "$board"
setsid sh ./LUMA.CMD 1 </dev/null >"$board/node1.out" 2>&1 &
node1=$!
trap 'kill -- -"$node1" 2>/dev/null || true' EXIT
echo "Telnet callers reach this board with:  telnet 127.0.0.1 $port"
echo "(node 1; its output is in $board/node1.out).  Node 0 starts at this console now."
sleep 2
sh ./LUMA.CMD 0 || true
# Node 0 serves one console session at a time; telnet callers need not go when it does.
if [[ -t 0 ]]; then
    echo
    echo "Node 0 is down. Node 1 still takes telnet callers:  telnet 127.0.0.1 $port"
    read -r -p "Press Enter to take node 1 down as well and stop the board. " _ || true
fi
