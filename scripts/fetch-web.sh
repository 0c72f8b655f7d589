#!/usr/bin/env bash
# Fetches the libraries of the board's terminal page (npm: @xterm/xterm and
# zmodem.js, at fixed versions) into board/WEB/lib, which git ignores: the board
# serves them from there itself, never from another site.  Nothing happens when they
# are there already.  Needs npm.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=board/WEB/lib
xterm_version=5.5.0
zmodem_version=0.1.10
stamp="$dest/VERSIONS"
want="xterm $xterm_version zmodem.js $zmodem_version"
[[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]] && exit 0

if ! command -v npm >/dev/null; then
  if [[ $(id -u) -eq 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm >/dev/null
  else
    echo "fetch-web: npm is needed to fetch the terminal page's libraries (apt-get install npm)" >&2
    exit 1
  fi
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
npm install --silent --no-save --no-audit --no-fund --no-package-lock --prefix "$tmp" \
  "@xterm/xterm@$xterm_version" "zmodem.js@$zmodem_version" >/dev/null
mkdir -p "$dest"
cp "$tmp/node_modules/@xterm/xterm/lib/xterm.js" "$tmp/node_modules/@xterm/xterm/css/xterm.css" "$dest/"
cp "$tmp/node_modules/zmodem.js/dist/zmodem.js" "$dest/"
cp "$tmp/node_modules/@xterm/xterm/LICENSE" "$dest/LICENSE.xterm"
cp "$tmp/node_modules/zmodem.js/LICENSE" "$dest/LICENSE.zmodem"
echo "$want" > "$stamp"
