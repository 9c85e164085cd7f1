#!/usr/bin/env bash
# Builds the libFuzzer targets of the voice-note decoders with clang in
# build-fuzz and runs each for a bounded time from its seed corpus.
# Exits non-zero when a target crashes or cannot be built.
#   scripts/fuzz.sh [seconds per target, default 20]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build-fuzz
targets=(decodeAmrToWav convert3gpToAmr wav_parse)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_BUILD_FUZZ=ON -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF || exit 1
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" || exit 1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  artifacts="$build/fuzz-artifacts/$t"
  # New inputs go to a scratch folder; the committed seeds stay as they are.
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t"; then
    failed+=("$t")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: crashes in: ${failed[*]} (inputs under $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "fuzz: no crash in ${targets[*]}"
