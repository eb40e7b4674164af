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
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins qt6-wayland \
    libqt6svg6 fonts-dejavu-core; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package: $depends"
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

dpkg-deb -x "$deb" "$XVFB_DIR/unpacked"
program=$XVFB_DIR/unpacked/usr/bin/tavendro
# An absolute run path (the build tree's, say) would load other libraries than the system's.
runpath=$(readelf -d "$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
[[ ":$runpath" != *:/* ]] || fail "the packaged program has an absolute run path: $runpath"
((failures == 0)) || exit 1

start_tavendro "$program"
echo "$(basename "$deb"): depends on $depends; recommends $recommends; lintian:" \
    "$(grep -c '^I: ' "$XVFB_DIR/lintian.log") informational tags, no errors or warnings;" \
    "its program opens its window"
