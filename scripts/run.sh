#!/usr/bin/env bash
# Builds Tavendro and starts it. Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec build/src/tavendro
