#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only when some are missing: safe to run again. As root
# it installs them, as another user through sudo; with neither it prints the command to run as
# root and fails. Usage: scripts/deps.sh run|test|bench|fuzz

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core)
# What the program loads at run time: the X11 and Wayland platform plugins and the SVG icon
# engine; xdpyinfo checks that a display answers; Xvnc serves one when there is none.
run=("${build[@]}" qt6-wayland libqt6svg6 x11-utils
    tigervnc-standalone-server tigervnc-tools)
test=("${run[@]}" xvfb xdotool imagemagick desktop-file-utils appstream weston lintian
    python3 python3-pyatspi at-spi2-core dbus dbus-x11 dpkg-dev file clang-14 libclang-rt-14-dev
    valgrind iproute2 clang-format-14 git xclip libxcb-damage0-dev)
# The banner's drawing is checked in every script a desktop shows: colour emoji, CJK, Devanagari.
test+=(fonts-noto-color-emoji fonts-wqy-microhei fonts-lohit-deva)
# The bench's peers, the same job in other toolkits: Tk's wish and GTK 3 to build against.
bench=("${test[@]}" tk libgtk-3-dev)
fuzz=("${build[@]}" clang-14 libclang-rt-14-dev)

# install_missing PACKAGE...: installs those of the packages that are not installed yet.
install_missing() {
    local missing=() package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ $status == "install ok installed" ]] || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        apt-get update && DEBIAN_FRONTEND=noninteractive "${install[@]}"
    elif command -v sudo >/dev/null; then
        echo "Installing through sudo: ${missing[*]}"
        sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
    else
        echo "Some Debian packages are missing and there is no sudo to install them." \
            "Run this as root, then run this script again:" >&2
        echo "apt-get install --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
}

main() {
    set -euo pipefail
    case "${1:-}" in
    run) install_missing "${run[@]}" ;;
    test) install_missing "${test[@]}" ;;
    bench) install_missing "${bench[@]}" ;;
    fuzz) install_missing "${fuzz[@]}" ;;
    *)
        echo "usage: $0 run|test|bench|fuzz" >&2
        exit 2
        ;;
    esac
}

# Sourced, it only defines the lists and install_missing.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    main "$@"
fi
