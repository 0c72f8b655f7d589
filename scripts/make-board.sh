#!/usr/bin/env bash
# Makes a board directory ready to run from a built tree, as scripts/run-board.sh does:
# the program linked in, LUMA.CMD, a new board's default set-up (/INIT, whose console
# session registers the sysop), and node 1 turned into a telnet node once.
#   scripts/make-board.sh BUILD_DIR BOARD_DIR [PORT]      (PORT default 2323)
set -euo pipefail
build="$(cd "$1" && pwd)"
board="$2"
port="${3:-2323}"

mkdir -p "$board"
cd "$board"
ln -sf "$build/tarn-hub" TARN-HUB
# The first start writes LUMA.CMD; from then on the node runs through it.
[[ -f LUMA.CMD ]] || ./TARN-HUB || true
# A board that does not exist yet is set up first: default configuration and areas,
# the shipped language file, screens and scripts, and the support programs on PATH.
# Its first caller at this console (node 0) registers as the sysop.
# The board's own transfer driver is offered to the scan from a folder of its own.
tools="$build/tools"
mkdir -p "$tools"
cp -u "$build/tarn-xfer" "$tools/tarn-xfer"
[[ -f MAIN/LUMA.CFG ]] || PATH="$tools:$PATH" ./TARN-HUB /INIT || true

# Node 1 takes telnet callers through the virtual modem.  A new board's node 1 is a
# serial modem (ComPort 1); it is turned into a telnet node once, so that a sysop's
# own choice for node 1 stays.
cfg="$build/tarn-cfg"
if [[ "$("$cfg" --board . node 1 get ComPort)" == 1 ]]; then
    "$cfg" --board . node 1 set ComPort=5 LoginType=2 IODevice="telnet:$port"
fi
