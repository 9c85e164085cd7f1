#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside bytes (voice notes,
# push payloads, server answers, pictures) with clang and runs each for a
# bounded time from its seed corpus, with its dictionary when it has one.
# Exits non-zero when a target crashes or cannot be built.
#   scripts/fuzz.sh [seconds per target, default 20] [target...]
# QUORVEL_FUZZ_BUILD names the build folder (default build-fuzz),
# QUORVEL_FUZZ_JOBS the build jobs (default all cores).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
seconds="${1:-20}"
shift $(($# > 0 ? 1 : 0))
build="${QUORVEL_FUZZ_BUILD:-build-fuzz}"
targets=(decodeAmrToWav convert3gpToAmr wav_parse push_payload answer picture_decode chat_import module_answers)
if (($#)); then
  targets=("$@")
fi
# A picture may cost a few tens of MB (pixels within a 48 MB allocation
# limit): any single allocation past 64 MB is a finding. The picture decoders
# print each broken picture's fault to stderr (libFuzzer keeps its own and the
# sanitizers' reports).
declare -A options=([picture_decode]="-malloc_limit_mb=64 -close_fd_mask=2")

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_BUILD_FUZZ=ON -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF || exit 1
cmake --build "$build" -j "${QUORVEL_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" || exit 1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  artifacts="$build/fuzz-artifacts/$t"
  # New inputs go to a scratch folder; the committed seeds stay as they are.
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  read -r -a extra <<< "${options[$t]:-}"
  if [[ -f "fuzz/dict/$t.dict" ]]; then
    extra+=("-dict=fuzz/dict/$t.dict")
  fi
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${extra[@]}" "$work" "fuzz/corpus/$t"; then
    failed+=("$t")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: crashes in: ${failed[*]} (inputs under $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "fuzz: no crash in ${targets[*]}"
