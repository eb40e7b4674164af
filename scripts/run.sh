#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tavendro and starts it; with no display, on a private one served over VNC to this machine
# only (scripts/headless.sh). Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The program alone: the tests and the bench are scripts/test.sh's to build.
cmake --build build --target tavendro
exec scripts/headless.sh build/src/tavendro
