#!/usr/bin/env bash
# Installs the Debian packages a task needs, only when some are missing: safe to run again.
# Usage: scripts/deps.sh run|test|bench|fuzz
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins fonts-dejavu-core)
run=("${build[@]}" tigervnc-standalone-server tigervnc-tools)
test=("${run[@]}" xvfb xdotool x11-utils imagemagick desktop-file-utils appstream
    python3 python3-pyatspi at-spi2-core dbus dbus-x11 dpkg-dev file clang-14 libclang-rt-14-dev
    valgrind libxcb1-dev iproute2 clang-format-14 git)
bench=("${test[@]}")
fuzz=("${build[@]}" clang-14 libclang-rt-14-dev)

case "${1:-}" in
run) wanted=("${run[@]}") ;;
test) wanted=("${test[@]}") ;;
bench) wanted=("${bench[@]}") ;;
fuzz) wanted=("${fuzz[@]}") ;;
*)
    echo "usage: $0 run|test|bench|fuzz" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
