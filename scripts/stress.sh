#!/usr/bin/env bash
# The suite under stress, for the cases that wait on another thread, process
# or timer: first the whole suite while a load generator keeps every core
# busy, then the folders whose cases wait on time (device, media, e2e, repair,
# chat) again and again until one fails. Run it after bash scripts/test.sh (it uses
# that build) and before calling a timing fault mended.
#
#   bash scripts/stress.sh [repeats]        default 20; 0 runs the whole suite only
#   QUORVEL_STRESS_LABELS='repair|chat'     other folders for the repeats
#   QUORVEL_STRESS_WORKERS=4                busy workers per core, default 1
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-20}
labels=${QUORVEL_STRESS_LABELS:-device|media|e2e|repair|chat}
build=build-asan
jobs=$(nproc)
workers=$((jobs * ${QUORVEL_STRESS_WORKERS:-1}))
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress: no $build yet: run bash scripts/test.sh first"; exit 1; }
command -v stress-ng > /dev/null || { echo "stress: stress-ng is missing (scripts/install-deps.sh installs it)"; exit 1; }
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

# Busy workers on every core, for as long as the whole suite runs.
stress-ng --cpu "$workers" --quiet &
load=$!
trap 'kill "$load" 2> /dev/null || true; wait "$load" 2> /dev/null || true' EXIT
echo "stress: the whole suite while $workers workers keep every core busy"
ctest --test-dir "$build" --output-on-failure -j "$((jobs * 2))" --timeout 300
kill "$load"
wait "$load" 2> /dev/null || true
trap - EXIT

[ "$repeats" -gt 0 ] || exit 0
echo "stress: the folders that wait on time ($labels), until one fails, at most $repeats times"
ctest --test-dir "$build" --output-on-failure -j "$((jobs * 2))" --timeout 300 -L "^($labels)\$" \
  --repeat "until-fail:$repeats"
