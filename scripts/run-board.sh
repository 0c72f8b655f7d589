#!/usr/bin/env bash
# Runs the board: builds what is missing, makes the board directory when there is
# none, and takes up node 0 at this console through LUMA.CMD.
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
[[ -f MAIN/LUMA.CFG ]] || ./TARN-HUB /INIT || true
exec sh ./LUMA.CMD 0
