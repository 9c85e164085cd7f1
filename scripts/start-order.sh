#!/usr/bin/env bash
# Lists, in cmake/start-functions.txt, the executable's functions that a
# start runs: a signed-out start to the login's first frame, a signed-in
# start to the filled hub, and the hub's first seconds (the sample service
# answering). The app's link puts these first (src/CMakeLists.txt), so a
# start maps a few hundred KB of contiguous code rather than pages all over
# the executable. The functions are read off a Release build run under
# valgrind's callgrind, so they are named as that build names them. Run it
# again when the start's code changes much: a function the list no longer
# names only goes back among the rest.
# Usage: scripts/start-order.sh   (needs valgrind; QUORVEL_ORDER_BUILD names
# the build folder, default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUORVEL_ORDER_BUILD:-build-release}
command -v valgrind >/dev/null || { echo "start-order: needs valgrind (apt-get install valgrind)" >&2; exit 2; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorvel quorvel-sample-service quorvel-bench-sign-in >/dev/null

source scripts/app-runs.sh
start_sample_service "$build" start-order

# run <name> <seconds, 0: until the measurement ends it> <measure mode> [settings folder]
run() {
  app_start_env "${4:-}"
  local limit=()
  [ "$2" != 0 ] && limit=(timeout -s INT "$2")
  env "${app_env[@]}" QUORVEL_MEASURE="$3" "${limit[@]}" valgrind --tool=callgrind --demangle=no \
    --compress-strings=no --callgrind-out-file="$scratch/calls.$1.%p" "$build/src/quorvel" >/dev/null 2>&1 || true
  rm -rf "$app_home"
}
run login 0 first-hwm
mkdir -p "$scratch/signed"
env XDG_CONFIG_HOME="$scratch/signed" "$build/tools/bench/quorvel-bench-sign-in" zhangwei 123456
run hub 0 hub-rss "$scratch/signed"
# The hub left to run: its timers, the location report, the carousel.
run idle 40 "" "$scratch/signed"

# The executable's functions that ran, sorted so that a run again changes
# the list only where the start changed.
out=cmake/start-functions.txt
{
  echo "# The executable's functions a start runs: written by scripts/start-order.sh,"
  echo "# read by src/CMakeLists.txt. Not edited by hand."
  nm --defined-only "$build/src/quorvel" | awk '$2 ~ /^[tTwW]$/ { print "sym " $3 }' |
    cat - "$scratch"/calls.login.* "$scratch"/calls.hub.* "$scratch"/calls.idle.* |
    awk '/^sym / { own[$2] = 1; next }
         /^c?fn=/ { n = $0; sub(/^c?fn=/, "", n); if ((n in own) && !(n in done)) { done[n] = 1; print n } }' |
    LC_ALL=C sort
} >"$out"
echo "start-order: $(($(wc -l <"$out") - 2)) functions in $out"
