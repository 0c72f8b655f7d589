#!/usr/bin/env bash
# Runs every test: installs what the tests need, builds, runs CTest, then builds and
# runs the tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each fuzz target for a bounded time.  Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh --test

# Tests write only into their own temporary folders.  In a git checkout the work tree
# is compared before and after the run: a file the tests add or change fails it (the
# ignored build folders do not count).
in_git=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
tree_state() {
  git status --porcelain --untracked-files=all
  git diff --no-ext-diff --binary HEAD | sha1sum
  git ls-files --others --exclude-standard -z | xargs -0 -r sha1sum
}
if $in_git; then tree_before=$(tree_state); fi

echo "== build (release with debug info)"
scripts/build.sh build
# A test that fails on a loaded machine is run once more before it counts as failed; the
# output keeps the first failure for a look.
(cd build && ctest --output-on-failure -j 2 --timeout 900 --repeat until-pass:2)

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The end-to-end tests labelled "waits" (their time goes into waiting: inactivity
# limits, hang-ups, slowed password answers, the sysop page's fifteen seconds, a hung
# door; the list is in CMakeLists.txt) ran above; under the sanitizers they would only
# add minutes.  So did the few long whole-board scenarios labelled "slow".  Every unit,
# multi-process, outside-client and other end-to-end test runs again here.
(cd build-asan && ctest --output-on-failure -j 2 --timeout 1800 --repeat until-pass:2 -LE 'waits|slow')

if ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets (libFuzzer, bounded)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$(nproc)"
  secs="${FUZZ_SECONDS:-20}"
  # Each target runs alone for a bounded time; as many run side by side as there are
  # processors.  A target's verdict is read back from its status file.
  run_target() {
    local f=$1 name; name=$(basename "$f")
    local corpus="build-fuzz/corpus/$name" seeds="$root/fuzz/seeds/${name#fuzz_}"
    mkdir -p "$corpus"
    if "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/$name-" \
        "$corpus" $( [[ -d "$seeds" ]] && echo "$seeds" ) \
        >"build-fuzz/$name.log" 2>&1; then
      echo ok >"build-fuzz/$name.status"
    else
      echo failed >"build-fuzz/$name.status"
    fi
  }
  targets=()
  for f in build-fuzz/fuzz_*; do [[ -x "$f" && ! -d "$f" ]] && targets+=("$f"); done
  rm -f build-fuzz/fuzz_*.status
  jobs_max=$(nproc)
  for f in "${targets[@]}"; do
    while (( $(jobs -rp | wc -l) >= jobs_max )); do wait -n || true; done
    run_target "$f" &
  done
  wait
  fails=0; runs=0
  for f in "${targets[@]}"; do
    name=$(basename "$f")
    runs=$((runs + 1))
    if [[ "$(cat "build-fuzz/$name.status" 2>/dev/null)" == ok ]]; then
      echo "fuzz: $name ok"
    else
      echo "fuzz: $name FAILED"; tail -40 "build-fuzz/$name.log"; fails=$((fails + 1))
    fi
  done
  echo "fuzz: $((runs - fails)) passed, $fails failed"
  [[ $fails -eq 0 ]]
fi

if $in_git; then
  tree_after=$(tree_state)
  if [[ "$tree_after" != "$tree_before" ]]; then
    echo "The tests left the work tree changed:"
    diff <(echo "$tree_before") <(echo "$tree_after") || true
    git status --short --untracked-files=all
    exit 1
  fi
fi
echo "All tests passed."
