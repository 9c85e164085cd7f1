#!/usr/bin/env bash
# Start-up time and memory of quorvel next to two floors of the same size
# (375x667), all started the same way on the offscreen platform, taking turns,
# in one run; prints the medians and the ratios to both floors.
#   bare floor: a window that draws nothing;
#   text floor: the window with one line of Chinese text in the app's font and
#               a line edit, what any Chinese screen pays for.
# Figures:
#   start-up:       launch to the first finished frame, empty settings (the
#                   login screen);
#   login memory:   VmHWM (peak resident memory so far) read 300 ms after
#                   that first frame, empty settings;
#   hub memory:     VmRSS once the hub is filled from the sample service,
#                   signed in (the floors: 300 ms after their first frame).
# Limits, against the text floor: start-up at most 1.5x, login memory at most
# 1.35x. Hub memory has no limit; it is printed to follow.
# Usage: scripts/bench-startup.sh [runs]   (default 10). Exits 1 if a ratio is
# over its limit. QUORVEL_BENCH_BUILD names the build folder (build-release).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=${QUORVEL_BENCH_BUILD:-build-release}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target quorvel quorvel-bare-window quorvel-text-window quorvel-bench-sign-in quorvel-sample-service >/dev/null

app=$build/src/quorvel
text=$build/tools/bench/quorvel-text-window
bare=$build/tools/bench/quorvel-bare-window

# The app talks to the host built into it, so the sample service listens there.
api_host=$(grep -E '^QUORVEL_API_HOST:' "$build/CMakeCache.txt" | cut -d= -f2)
port=${api_host##*:}
port=${port%%/*}
case $api_host in
  http://127.0.0.1:*|http://localhost:*) ;;
  *) echo "bench: the built-in API host ($api_host) is not the sample service on 127.0.0.1" >&2; exit 2 ;;
esac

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
  kill -0 "$service" 2>/dev/null || { cat "$scratch/service.log" >&2; echo "bench: port $port busy? configure with -DQUORVEL_SAMPLE_PORT=N" >&2; exit 2; }
  sleep 0.1
done

# One run: <program> <mode> [settings folder to start from]; prints the figure.
measure() {
  local program=$1 mode=$2 settings=${3:-} home out
  home=$(mktemp -d "$scratch/run.XXXXXX")
  mkdir -p "$home/config" "$home/data" "$home/cache"
  [ -n "$settings" ] && cp -r "$settings/." "$home/config/"
  out=$(env -u QUORVEL_SAMPLE -u QUORVEL_NMEA_FILE QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    QUORVEL_MEASURE="$mode" QUORVEL_MEASURE_T0="$(date +%s%N)" "$program" 2>/dev/null) || true
  rm -rf "$home"
  case $mode in
    first-paint) sed -n 's/^first-paint-ms \([0-9][0-9.]*\)$/\1/p' <<<"$out" ;;
    first-hwm) sed -n 's/^hwm-kib \([0-9][0-9]*\)$/\1/p' <<<"$out" ;;
    hub-rss) sed -n 's/^rss-kib \([0-9][0-9]*\)$/\1/p' <<<"$out" ;;
  esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of a side; only the app starts from the settings folder.
run_side() { # side mode settings
  case $1 in
    app) measure "$app" "$2" "$3" ;;
    text) measure "$text" "$2" ;;
    bare) measure "$bare" "$2" ;;
  esac
}

# The three sides in turn, each going first, second and third as often as the
# runs allow; one warm-up each.
sides=(app text bare)
side_by_side() {
  local mode=$1 settings=$2 i k side
  for side in "${sides[@]}"; do
    : >"$scratch/$side.$mode"
    run_side "$side" "$mode" "$settings" >/dev/null
  done
  for i in $(seq 0 $((runs - 1))); do
    for k in 0 1 2; do
      side=${sides[$(((i + k) % 3))]}
      run_side "$side" "$mode" "$settings" >>"$scratch/$side.$mode"
    done
  done
  for side in "${sides[@]}"; do
    if [ "$(grep -c . "$scratch/$side.$mode")" -ne "$runs" ]; then
      echo "bench: $side gave no figure in some $mode runs" >&2
      exit 2
    fi
  done
}

status=0
# One line per figure, both ratios taken from the unrounded medians; a limit
# (empty for none) applies to the ratio to the text floor:
# label unit scale app text bare limit
report() {
  local label=$1 unit=$2 scale=$3 app=$4 text=$5 bare=$6 limit=$7
  awk -v label="$label:" -v unit="$unit" -v s="$scale" -v a="$app" -v t="$text" -v b="$bare" \
      -v limit="$limit" 'BEGIN {
    rt = sprintf("%.2f", a / t); rb = sprintf("%.2f", a / b)
    printf "%-24s quorvel %.1f %s | text floor %.1f %s, ratio %s%s | bare floor %.1f %s, ratio %s\n",
      label, a / s, unit, t / s, unit, rt, limit != "" ? " (limit " limit ")" : "", b / s, unit, rb
    exit (limit != "" && rt + 0 > limit + 0)
  }' || status=1
}
medians() { # mode: the medians of app, text and bare, one a line
  local side
  for side in "${sides[@]}"; do median <"$scratch/$side.$1"; done
}

side_by_side first-paint ""
mapfile -t m < <(medians first-paint)
report "start-up (first frame)" ms 1 "${m[@]}" 1.5

side_by_side first-hwm ""
mapfile -t m < <(medians first-hwm)
report "login memory (VmHWM)" MiB 1024 "${m[@]}" 1.35

# A signed-in settings folder, made the way the login screen makes it.
signed=$scratch/signed
mkdir -p "$signed"
env XDG_CONFIG_HOME="$signed" "$build/tools/bench/quorvel-bench-sign-in" zhangwei 123456
side_by_side hub-rss "$signed"
mapfile -t m < <(medians hub-rss)
report "hub memory (VmRSS)" MiB 1024 "${m[@]}" ""
exit $status
