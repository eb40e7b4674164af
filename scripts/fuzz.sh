#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the event fuzzer (clang, libFuzzer, ASan and UBSan) and runs it for SECONDS, 60 unless
# given; further arguments go to libFuzzer (for example -jobs=8 -workers=8).
# Usage: scripts/fuzz.sh [seconds] [libFuzzer options...]
# The corpus grows in build-fuzz/corpus across runs; a failing input is saved in
# build-fuzz/artifacts and replays with: build-fuzz/fuzz/fuzz_events FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build-fuzz

scripts/deps.sh fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVENDRO_BUILD_FUZZ=ON -DTAVENDRO_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_events

mkdir -p "$build/corpus" "$build/artifacts"
export LSAN_OPTIONS="suppressions=$PWD/tests/robustness/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Inputs are scripts of events; 4 KiB is hundreds of them, and a tenth of a second each.
"$build/fuzz/fuzz_events" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$@" \
    "$build/corpus" fuzz/corpus
