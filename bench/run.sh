#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tavendro and its benchmark programs for release and prints the benchmark table.
# Usage: bench/run.sh [--smoke]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVENDRO_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench >/dev/null
exec bench/measure.sh "$@" build-bench/src/tavendro build-bench/bench
