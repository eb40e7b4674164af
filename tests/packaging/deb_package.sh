#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Inspects the .deb that the package build (debian/) made, on the release that built it: what it
# depends on (the libraries dpkg-shlibdeps finds, by the names this release gives them, plus the
# platform plugins, the SVG icon engine and the font it cannot see) and recommends (fonts for
# emoji and CJK text), what it installs, and that its program has no absolute run path.
# scripts/chroot.sh's package step runs it after the build. Usage: deb_package.sh DEB
set -euo pipefail
deb=$1
id=io.github.tavendro.Tavendro
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

[[ $(dpkg-deb -f "$deb" Package) == tavendro ]] || fail "package is not named tavendro"
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
# owner FILE: the package that installed FILE here. dpkg knows a file by the path its package
# gives (/lib on Debian 12 for the C library, /usr/lib from 13 on); the loader finds it by either.
owner() {
    local path
    for path in "$1" "${1#/usr}" "/usr${1#/usr}"; do
        dpkg-query -S "$path" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return
    done
    return 1
}
dpkg-deb -x "$deb" "$scratch/unpacked"
program=$scratch/unpacked/usr/bin/tavendro
# Each library the program links, by the package that has it on this release, as dpkg-shlibdeps
# names it (Qt Core's is libqt6core6 on Debian 12, libqt6core6t64 from 13 on); and the platform
# plugins and the font, which no library names.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "readelf finds no library the program links"
for library in $needed; do
    path=$(ldd "$program" | awk -v lib="$library" '$1 == lib && $3 ~ /^\// { print $3 }')
    [[ -n $path ]] || { fail "the loader finds no $library, which the program links"; continue; }
    package=$(owner "$(realpath "$path")" || owner "$path") ||
        { fail "no package has $path, which the program links"; continue; }
    depends_on "$package" || fail "Depends lacks $package, which has $library: $depends"
done
# The SVG icon engine, loaded at run time: qt6-svg-plugins where the release has it, libqt6svg6
# before qt6-svg split it out.
[[ ", $depends," == *", qt6-svg-plugins | libqt6svg6 (<< 6.7.2-5~),"* ]] ||
    fail "Depends lacks the SVG icon engine: $depends"
for package in qt6-qpa-plugins qt6-wayland fonts-dejavu-core; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in fonts-noto-color-emoji fonts-noto-cjk; do
    [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tavendro ./usr/bin/tavendro-vnc ./usr/libexec/tavendro/headless.sh \
    ./usr/libexec/tavendro/harness/xvnc.sh ./usr/share/applications/$id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/doc/tavendro/copyright ./usr/share/doc/tavendro/changelog.gz \
    ./usr/share/man/man1/tavendro.1.gz ./usr/share/man/man1/tavendro-vnc.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package does not install $path"
done

# An absolute run path (the build tree's, say) would load other libraries than the system's.
runpath=$(readelf -d "$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
[[ ":$runpath" != *:/* ]] || fail "the packaged program has an absolute run path: $runpath"
((failures == 0)) || exit 1

echo "$(basename "$deb"): depends on $depends; recommends $recommends"
