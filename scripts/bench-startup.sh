#!/usr/bin/env bash
# Start-up time and resident memory of quorvel next to a bare Qt Widgets window
# of the same size (375x667), both started the same way on the offscreen
# platform, alternately, in one run; prints the medians and the ratios.
#   time:   launch to the first finished frame, empty settings (the login screen)
#   memory: VmRSS once the hub is filled from the sample service, signed in
# Usage: scripts/bench-startup.sh [runs]   (default 10). Exits 1 if a ratio is
# over its limit of 1.5.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
limit=1.5
build=build-release

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target quorvel quorvel-bare-window quorvel-bench-sign-in quorvel-sample-service >/dev/null

app=$build/src/quorvel
bare=$build/tools/bench/quorvel-bare-window

# The app talks to the host built into it, so the sample service listens there.
api_host=$(grep -E '^QUORVEL_API_HOST:' "$build/CMakeCache.txt" | cut -d= -f2)
port=${api_host##*:}
case $api_host in
  127.0.0.1:*|localhost:*|http://127.0.0.1:*|http://localhost:*) ;;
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
    hub-rss) sed -n 's/^rss-kib \([0-9][0-9]*\)$/\1/p' <<<"$out" ;;
  esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Both sides alternately, taking turns at going first; one warm-up each.
side_by_side() {
  local mode=$1 settings=$2 i
  : >"$scratch/app.$mode"; : >"$scratch/bare.$mode"
  measure "$app" "$mode" "$settings" >/dev/null
  measure "$bare" "$mode" >/dev/null
  for i in $(seq "$runs"); do
    if (( i % 2 )); then
      measure "$app" "$mode" "$settings" >>"$scratch/app.$mode"
      measure "$bare" "$mode" >>"$scratch/bare.$mode"
    else
      measure "$bare" "$mode" >>"$scratch/bare.$mode"
      measure "$app" "$mode" "$settings" >>"$scratch/app.$mode"
    fi
  done
  for side in app bare; do
    if [ "$(grep -c . "$scratch/$side.$mode")" -ne "$runs" ]; then
      echo "bench: $side gave no figure in some $mode runs" >&2
      exit 2
    fi
  done
}

status=0
report() { # label unit app bare
  local ratio
  ratio=$(awk -v a="$3" -v b="$4" 'BEGIN { printf "%.2f", a / b }')
  echo "$1: quorvel $3 $2, bare $4 $2, ratio $ratio (limit $limit)"
  awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }' && status=1
  return 0
}

side_by_side first-paint ""
report startup ms "$(median <"$scratch/app.first-paint")" "$(median <"$scratch/bare.first-paint")"

# A signed-in settings folder, made the way the login screen makes it.
signed=$scratch/signed
mkdir -p "$signed"
env XDG_CONFIG_HOME="$signed" "$build/tools/bench/quorvel-bench-sign-in" zhangwei 123456
side_by_side hub-rss "$signed"
to_mib() { awk '{ printf "%.1f\n", $1 / 1024 }'; }
report "memory at hub" MiB "$(median <"$scratch/app.hub-rss" | to_mib)" "$(median <"$scratch/bare.hub-rss" | to_mib)"
exit $status
