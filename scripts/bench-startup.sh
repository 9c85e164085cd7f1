#!/usr/bin/env bash
# Start-up time and memory of quorvel next to two floors of the same size
# (375x667), all started the same way on the offscreen platform, in one run.
#   text floor: a window with one line of Chinese text in the app's font and
#               a line edit, what any Chinese screen pays for; the figures
#               and their limits are against it;
#   bare floor: a window that draws nothing, printed to follow.
# Figures:
#   start-up:       launch to the first finished frame, empty settings (the
#                   login screen);
#   login memory:   VmHWM (peak resident memory so far) read 300 ms after
#                   that first frame, empty settings;
#   hub memory:     VmRSS once the hub is filled from the sample service,
#                   signed in (the floors: 300 ms after their first frame).
# quorvel and the text floor start in pairs, taking turns at going first, and
# each figure is the median of the per-pair ratios, printed with the number
# of pairs and the load average before and after (a loaded machine slows both
# sides of a pair alike; the medians of each side are printed too). The memory
# lines also give the shared objects mapped, quorvel's and the text floor's.
# Limits, against the text floor: start-up at most 1.2x, login and hub memory
# at most 1.25x.
# Usage: scripts/bench-startup.sh [pairs]   (default 10). Exits 1 if a ratio is
# over its limit. QUORVEL_BENCH_BUILD names the build folder (build-release).
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-10}
build=${QUORVEL_BENCH_BUILD:-build-release}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target quorvel quorvel-bare-window quorvel-text-window quorvel-bench-sign-in quorvel-sample-service >/dev/null

app=$build/src/quorvel
text=$build/tools/bench/quorvel-text-window
bare=$build/tools/bench/quorvel-bare-window

source scripts/app-runs.sh
start_sample_service "$build" bench

# One run: <program> <mode> [settings folder to start from]; prints the
# figure and, for memory, the shared objects mapped ("<figure> <objects>").
# Each start has folders of its own (app_start_env).
measure() {
  local program=$1 mode=$2 settings=${3:-} out
  app_start_env "$settings"
  out=$(env "${app_env[@]}" QUORVEL_MEASURE="$mode" QUORVEL_MEASURE_T0="$(date +%s%N)" "$program" 2>/dev/null) ||
    true
  rm -rf "$app_home"
  local libs
  libs=$(sed -n 's/^shared-libs \([0-9][0-9]*\)$/\1/p' <<<"$out")
  case $mode in
    first-paint) sed -n 's/^first-paint-ms \([0-9][0-9.]*\)$/\1/p' <<<"$out" ;;
    first-hwm) sed -n "s/^hwm-kib \\([0-9][0-9]*\\)\$/\\1 $libs/p" <<<"$out" ;;
    hub-rss) sed -n "s/^rss-kib \\([0-9][0-9]*\\)\$/\\1 $libs/p" <<<"$out" ;;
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

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# Pairs of quorvel and the text floor, quorvel first in even pairs; the bare
# floor runs after each pair. One warm-up each. Writes "<app> <text> [<app
# objects> <text objects>]" a pair to $scratch/pairs.<mode>, the bare floor's
# figures to $scratch/bare.<mode>.
side_by_side() {
  local mode=$1 settings=$2 i a t b
  for side in app text bare; do run_side "$side" "$mode" "$settings" >/dev/null; done
  : >"$scratch/pairs.$mode"
  : >"$scratch/bare.$mode"
  load_before=$(loadavg)
  for i in $(seq 0 $((pairs - 1))); do
    if ((i % 2 == 0)); then
      a=$(run_side app "$mode" "$settings"); t=$(run_side text "$mode" "$settings")
    else
      t=$(run_side text "$mode" "$settings"); a=$(run_side app "$mode" "$settings")
    fi
    b=$(run_side bare "$mode" "$settings")
    if [ -z "$a" ] || [ -z "$t" ] || [ -z "$b" ]; then
      echo "bench: a $mode run gave no figure (quorvel '$a', text floor '$t', bare floor '$b')" >&2
      exit 2
    fi
    read -r av al <<<"$a"; read -r tv tl <<<"$t"
    echo "$av $tv ${al:-} ${tl:-}" >>"$scratch/pairs.$mode"
    echo "${b%% *}" >>"$scratch/bare.$mode"
  done
  load_after=$(loadavg)
}

status=0
# One line per figure: label unit scale mode limit.
report() {
  local label=$1 unit=$2 scale=$3 mode=$4 limit=$5
  sort -n "$scratch/bare.$mode" >"$scratch/bare.$mode.sorted"
  awk -v label="$label:" -v unit="$unit" -v s="$scale" -v limit="$limit" -v pairs="$pairs" \
      -v before="$load_before" -v after="$load_after" -v barefile="$scratch/bare.$mode.sorted" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { a[NR] = $1; t[NR] = $2; r[NR] = $1 / $2; al[NR] = $3; tl[NR] = $4 }
    END {
      while ((getline line < barefile) > 0) b[++nb] = line
      ratio = median(r, NR); ma = median(a, NR); mt = median(t, NR); mb = median(b, nb)
      printf "%-24s ratio %.2f%s, %d pairs, load %s -> %s | medians: quorvel %.1f %s, text floor %.1f %s, bare floor %.1f %s (quorvel/bare %.2f)",
        label, ratio, limit != "" ? " (limit " limit ")" : "", NR, before, after, ma / s, unit, mt / s, unit, mb / s, unit, ma / mb
      if (al[1] != "") printf " | shared objects: quorvel %d, text floor %d", median(al, NR), median(tl, NR)
      printf "\n"
      exit (limit != "" && sprintf("%.2f", ratio) + 0 > limit + 0)
    }' "$scratch/pairs.$mode" || status=1
}

side_by_side first-paint ""
report "start-up (first frame)" ms 1 first-paint 1.2

side_by_side first-hwm ""
report "login memory (VmHWM)" MiB 1024 first-hwm 1.25

# A signed-in settings folder, made the way the login screen makes it.
signed=$scratch/signed
mkdir -p "$signed"
env XDG_CONFIG_HOME="$signed" "$build/tools/bench/quorvel-bench-sign-in" zhangwei 123456
side_by_side hub-rss "$signed"
report "hub memory (VmRSS)" MiB 1024 hub-rss 1.25
exit $status
