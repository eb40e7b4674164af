#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tavendro and runs its whole test suite.
# Usage: scripts/test.sh [build-dir [cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true

scripts/deps.sh test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
# Which desktops the window was tried under, and why any was left out (tests/desktops).
echo "Desktops:"
grep -h -E '^(desktop: |SKIP: no )' "$build/Testing/Temporary/LastTest.log" | sort -u | sed 's/^/  /' || true
exit "$status"
