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

api_host=$(grep -E '^QUORVEL_API_HOST:' "$build/CMakeCache.txt" | cut -d= -f2)
port=${api_host##*:}
port=${port%%/*}
scratch=$(mktemp -d)
service=
cleanup() {
  [ -n "$service" ] && kill "$service" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
"$build/tools/quorvel-sample-service" --port "$port" >"$scratch/service.log" 2>&1 &
service=$!
for _ in $(seq 50); do
  grep -q listening "$scratch/service.log" && break
  kill -0 "$service" 2>/dev/null || { cat "$scratch/service.log" >&2; exit 2; }
  sleep 0.1
done

# run <name> <seconds, 0: until the measurement ends it> <measure mode> [settings folder]
run() {
  local home
  home=$(mktemp -d "$scratch/run.XXXXXX")
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  [ -n "${4:-}" ] && cp -r "$4/." "$home/config/"
  local limit=()
  [ "$2" != 0 ] && limit=(timeout -s INT "$2")
  env -u QUORVEL_SAMPLE QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" QUORVEL_PUSH_SOCKET="$home/runtime/push" \
    QUORVEL_MEASURE="$3" "${limit[@]}" valgrind --tool=callgrind --demangle=no --compress-strings=no \
    --callgrind-out-file="$scratch/calls.$1.%p" "$build/src/quorvel" >/dev/null 2>&1 || true
}
run login 0 first-hwm
mkdir -p "$scratch/signed"
env XDG_CONFIG_HOME="$scratch/signed" "$build/tools/bench/quorvel-bench-sign-in" zhangwei 123456
run hub 0 hub-rss "$scratch/signed"
# The hub left to run: its timers, the location report, the carousel.
run idle 40 "" "$scratch/signed"

# The executable's functions that ran, in the order the runs name them.
out=cmake/start-functions.txt
{
  echo "# The executable's functions a start runs: written by scripts/start-order.sh,"
  echo "# read by src/CMakeLists.txt. Not edited by hand."
  nm --defined-only "$build/src/quorvel" | awk '$2 ~ /^[tTwW]$/ { print "sym " $3 }' |
    cat - "$scratch"/calls.login.* "$scratch"/calls.hub.* "$scratch"/calls.idle.* |
    awk '/^sym / { own[$2] = 1; next }
         /^c?fn=/ { n = $0; sub(/^c?fn=/, "", n); if ((n in own) && !(n in done)) { done[n] = 1; print n } }'
} >"$out"
echo "start-order: $(($(wc -l <"$out") - 2)) functions in $out"
