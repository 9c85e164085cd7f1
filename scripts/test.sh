#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The house's own rules first: they take seconds.
bash scripts/check-format.sh
bash scripts/check-layers.sh
jobs=$(nproc)
# The benchmarks are built too, so that a change that breaks them shows here.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_BENCH=ON
cmake --build build-asan -j "$jobs"
# The readers of outside bytes (voice data, pushes, answers, pictures) are
# fuzzed for a short, bounded time.
bash scripts/fuzz.sh "${QUORVEL_FUZZ_SECONDS:-10}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# Most tests wait on timers and the loopback more than they compute.
ctest --test-dir build-asan --output-on-failure -j "$((jobs * 2))" --timeout 300
