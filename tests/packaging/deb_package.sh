#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack and inspects it: what it depends on (the libraries dpkg-shlibdeps
# finds, plus the platform plugins, the SVG icon engine and the font it cannot see) and
# recommends (fonts for emoji and CJK text), what it installs, what lintian finds in it, and that
# the program it carries opens its window. Usage: deb_package.sh BUILD-DIR
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
build=$1
id=io.github.tavendro.Tavendro

cpack --config "$build/CPackConfig.cmake" -B "$XVFB_DIR/cpack" >"$XVFB_DIR/cpack.log" 2>&1 ||
    { cat "$XVFB_DIR/cpack.log"; exit 1; }
debs=("$XVFB_DIR"/cpack/tavendro_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one tavendro_*.deb"; exit 1; }
deb=${debs[0]}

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
dpkg-deb -x "$deb" "$XVFB_DIR/unpacked"
program=$XVFB_DIR/unpacked/usr/bin/tavendro
# Each library the program links, by the package that has it on this release, as dpkg-shlibdeps
# names it (Qt Core's is libqt6core6 on Debian 12, libqt6core6t64 from 13 on); the engine that
# draws the SVG icon, loaded at run time, by the package that has it here (libqt6svg6 on Debian
# 12, qt6-svg-plugins from 13 on); and the platform plugins and the font, which no library names.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "readelf finds no library the program links"
for library in $needed; do
    path=$(ldd "$program" | awk -v lib="$library" '$1 == lib && $3 ~ /^\// { print $3 }')
    [[ -n $path ]] || { fail "the loader finds no $library, which the program links"; continue; }
    package=$(owner "$(realpath "$path")" || owner "$path") ||
        { fail "no package has $path, which the program links"; continue; }
    depends_on "$package" || fail "Depends lacks $package, which has $library: $depends"
done
svg_icon_engine=$(qtpaths6 --query QT_INSTALL_PLUGINS)/iconengines/libqsvgicon.so
if package=$(owner "$svg_icon_engine"); then
    depends_on "$package" || fail "Depends lacks $package, which has the SVG icon engine: $depends"
else
    fail "no package has the SVG icon engine $svg_icon_engine"
fi
for package in qt6-qpa-plugins qt6-wayland fonts-dejavu-core; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in fonts-noto-color-emoji fonts-noto-cjk; do
    [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tavendro ./usr/share/applications/$id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/doc/tavendro/copyright ./usr/share/doc/tavendro/changelog.gz \
    ./usr/share/man/man1/tavendro.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package does not install $path"
done

# Errors and warnings are what a distribution would refuse; informational tags are listed only.
lintian --fail-on error,warning --display-info "$deb" >"$XVFB_DIR/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$XVFB_DIR/lintian.log")"

# An absolute run path (the build tree's, say) would load other libraries than the system's.
runpath=$(readelf -d "$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
[[ ":$runpath" != *:/* ]] || fail "the packaged program has an absolute run path: $runpath"
((failures == 0)) || exit 1

start_tavendro "$program"
echo "$(basename "$deb"): depends on $depends; recommends $recommends; lintian:" \
    "$(grep -c '^I: ' "$XVFB_DIR/lintian.log") informational tags, no errors or warnings;" \
    "its program opens its window"
