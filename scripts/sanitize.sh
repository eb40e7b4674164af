#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tavendro and its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole suite. Usage: scripts/sanitize.sh [build-dir [cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
shift || true

scripts/deps.sh test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVENDRO_SANITIZE=ON "$@"
cmake --build "$build"
# Qt and the system libraries are not instrumented: only leaks inside them are suppressed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/robustness/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
