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

mkdir -p "$board"
board="$(cd "$board" && pwd)"
ln -sf "$src/build/tarn-hub" "$board/TARN-HUB"
cd "$board"
# The first start writes LUMA.CMD; from then on the node runs through it.
[[ -f LUMA.CMD ]] || ./TARN-HUB || true
# A board that does not exist yet is set up first: default configuration and areas,
# the shipped language file, screens and scripts, and the support programs on PATH.
# Its first caller at this console (node 0) registers as the sysop.
# The board's own transfer driver is offered to the scan from a folder of its own.
tools="$src/build/tools"
mkdir -p "$tools"
cp -u "$src/build/tarn-xfer" "$tools/tarn-xfer"
[[ -f MAIN/LUMA.CFG ]] || PATH="$tools:$PATH" ./TARN-HUB /INIT || true

# Node 1 takes telnet callers through the virtual modem.  A new board's node 1 is a
# serial modem (ComPort 1); it is turned into a telnet node once, on TARNHUB_PORT.
port="${TARNHUB_PORT:-2323}"
if [[ "$(od -An -tu2 -j256 -N2 MAIN/NODES.CFG 2>/dev/null | tr -d ' ')" == 1 ]]; then
    dev="telnet:$port"
    printf '\005\000' | dd of=MAIN/NODES.CFG bs=1 seek=256 conv=notrunc status=none   # ComPort 5
    printf '\002' | dd of=MAIN/NODES.CFG bs=1 seek=$((256 + 9)) conv=notrunc status=none  # RING/CONNECT
    printf "\\$(printf '%03o' ${#dev})%s" "$dev" |
        dd of=MAIN/NODES.CFG bs=1 seek=$((256 + 167)) conv=notrunc status=none          # IODevice
fi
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
