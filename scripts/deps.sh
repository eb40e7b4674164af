#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only when some are missing: safe to run again. As root
# it installs them, as another user through sudo; with neither it prints the command to run as
# root and fails. Usage: scripts/deps.sh run|test|bench|fuzz|chroot|package

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core)
# Another program's text on Wayland is read through a protocol the program speaks itself:
# libwayland, and wayland-scanner to make its code.
build+=(libwayland-dev)
# Before Qt 6.7, a fixed-size window's size hints on a compositor that leaves the frame to Qt
# are told again with the frame (src/widgets/fixedframehints.cpp): through Qt's platform API, on
# Qt's own xdg-shell toplevel, whose requests wayland-protocols describes.
build+=(qt6-base-private-dev wayland-protocols)
# What the program loads at run time: the X11 and Wayland platform plugins and the SVG icon
# engine (a package of its own from Debian 13 on); xdpyinfo checks that a display answers; Xvnc
# serves one when there is none.
run=("${build[@]}" qt6-wayland libqt6svg6 x11-utils tigervnc-standalone-server tigervnc-tools)
test=("${run[@]}" xvfb xdotool imagemagick desktop-file-utils appstream weston
    python3 python3-pyatspi at-spi2-core dbus dbus-x11 dpkg-dev
    valgrind iproute2 git xclip libxcb-damage0-dev)
# The banner's drawing is checked in every script a desktop shows: colour emoji, CJK, Devanagari.
test+=(fonts-noto-color-emoji fonts-wqy-microhei fonts-lohit-deva)
# Qt tailors where a caret may stop in Thai text with libthai, when it finds it.
test+=(libthai0)
# The desktop's light/dark switch as the portal announces it: Qt's portal theme, and GLib's D-Bus
# from Python for the stand-in portal (tests/x11/appearance_portal.py).
test+=(qt6-xdgdesktopportal-platformtheme python3-gi)
# GNOME's usual Qt theme, which gives line edits a palette of their own (tst_textbox_gtk3).
test+=(qt6-gtk-platformtheme)
# The desktops people run, each started headless by the tests (tests/desktops, and the paste from
# another Wayland program, which only a compositor that offers data control shows): a wlroots
# desktop's compositor, sway, with its screenshots (grim) and virtual keyboard (wtype); KDE
# Plasma's, KWin, with the frame it draws (Breeze), on Wayland and on X11, and the description of
# its fake input, which the tests' own client sends; GNOME's, mutter; Xwayland beside them.
# What they say of their windows and the input sent them go over D-Bus, from Python's dbus.
desktops=(sway grim wtype kwin-wayland plasma-wayland-protocols mutter xwayland python3-dbus)
test+=("${desktops[@]}")
# The Orca screen reader and the speech service it speaks through (tests/a11y/orca_speech.sh);
# speech goes to a file through libao's null output, which the audio plugins bring. On Wayland
# Orca reads the keyboard map from sway's Xwayland (above), which lets it in with xhost.
test+=(orca speech-dispatcher speech-dispatcher-audio-plugins x11-xserver-utils)
# The same switch through each desktop's own portal (tests/x11/desktop_scheme.sh): the portal with
# GNOME's and KDE's backends; GSettings' schemas and tool, which GNOME's reads and writes; Plasma's
# platform theme, through which KDE's follows kdeglobals, and Plasma's colour schemes; and each
# desktop's choice of backends, its portals.conf (in gnome-session-common, plasma-workspace-data).
test+=(xdg-desktop-portal xdg-desktop-portal-gnome xdg-desktop-portal-kde gsettings-desktop-schemas
    libglib2.0-bin plasma-integration kde-style-breeze gnome-session-common plasma-workspace-data)
# The bench's peers, the same job in other toolkits: Tk's wish and GTK 3 to build against; the
# cost of a frame under GNOME's compositor is measured too (bench/compositor.sh).
bench=("${test[@]}" tk libgtk-3-dev)
# The release's own clang: libFuzzer and the sanitizers' runtime come with it.
fuzz=("${build[@]}" clang libclang-rt-dev)
# Making a fresh install of a release to try the program on (scripts/chroot.sh).
chroot=(debootstrap)
# Making the Debian package (dpkg-buildpackage; apt-get build-dep ./ brings what debian/control
# names) and checking it as Debian does: lintian, autopkgtest, and a second build under another
# clock (faketime) compared with the first (diffoscope shows what differs).
package=(build-essential lintian autopkgtest faketime diffoscope-minimal)
# Only where the release has them: they are named in the lists above when it does.
optional=(qt6-svg-plugins kwin-style-breeze kwin-x11)
# The one clang-format whose layout the repository follows (cmake/FormatTargets.cmake): each
# version lays code out differently, so the check runs only where this one is packaged.
format=clang-format-19
optional+=("$format")

# packaged PACKAGE: the release's package lists have it.
packaged() {
    [[ -n $(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '(none)') ]]
}

# package_lists_empty: apt has no package lists yet, as on a fresh install.
package_lists_empty() {
    ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null
}

# install_missing PACKAGE... [-- OPTIONAL...]: installs those of the packages that are not
# installed yet, and of the optional ones those the release has.
install_missing() {
    local required=() optional=() missing=() package
    while (($# > 0)) && [[ $1 != -- ]]; do required+=("$1") && shift; done
    (($# == 0)) || shift
    optional=("$@")

    local as_root=() can_install=yes
    if [[ $(id -u) -ne 0 ]]; then
        if command -v sudo >/dev/null; then as_root=(sudo); else can_install=; fi
    fi

    for package in "${required[@]}"; do
        installed "$package" || missing+=("$package")
    done
    # A fresh install has no package lists, so which optional packages exist is not known yet.
    local updated=
    if [[ -n $can_install ]] && package_lists_empty &&
        { ((${#missing[@]} > 0)) || any_missing "${optional[@]}"; }; then
        "${as_root[@]}" apt-get update && updated=yes
    fi
    for package in "${optional[@]}"; do
        installed "$package" || ! packaged "$package" || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    if [[ -n $can_install ]]; then
        echo "Installing${as_root:+ through sudo}: ${missing[*]}"
        [[ -n $updated ]] || "${as_root[@]}" apt-get update
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
    else
        echo "Some Debian packages are missing and there is no sudo to install them." \
            "Run this as root, then run this script again:" >&2
        echo "apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
}

installed() {
    [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]
}

any_missing() {
    local package
    for package in "$@"; do
        installed "$package" || return 0
    done
    return 1
}

main() {
    set -euo pipefail
    case "${1:-}" in
    run) install_missing "${run[@]}" -- qt6-svg-plugins ;;
    test) install_missing "${test[@]}" -- "${optional[@]}" ;;
    bench) install_missing "${bench[@]}" -- "${optional[@]}" ;;
    fuzz) install_missing "${fuzz[@]}" ;;
    chroot) install_missing "${chroot[@]}" ;;
    package) install_missing "${package[@]}" ;;
    *)
        echo "usage: $0 run|test|bench|fuzz|chroot|package" >&2
        exit 2
        ;;
    esac
}

# Sourced, it only defines the lists and install_missing.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    main "$@"
fi
