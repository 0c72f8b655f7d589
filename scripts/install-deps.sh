#!/usr/bin/env bash
# Installs the Debian packages the board needs to build and run (and, with --test,
# what its tests need).  As root it installs them; otherwise it names them.
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build libsodium-dev libssh-dev libssl-dev lrzsz zip unzip arj arc lhasa)
test_pkgs=(chromium chromium-driver python3-selenium libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev telnet socat pkg-config systemd jlha-utils openssh-client sshpass python3-paramiko multimail tmux)

want=("${build_pkgs[@]}")
# The message base benchmark is measured against SQLite.
bench_pkgs=(libsqlite3-dev)
if [[ "${1:-}" == "--test" ]]; then want+=("${test_pkgs[@]}" "${bench_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The terminal page's libraries come from npm (see fetch-web.sh).
fetch_web() { "$(dirname "$0")/fetch-web.sh"; }
[[ ${#missing[@]} -eq 0 ]] && { fetch_web; exit 0; }

if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Please install these Debian packages first (as root):" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
fetch_web
