#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs into a scratch DESTDIR, then checks that desktops and software centres would find the
# launcher, the icon and the description, that they name each other consistently, and that each
# validates. Usage: install_tree.sh BUILD-DIR
set -euo pipefail
build=$1
id=io.github.tavendro.Tavendro

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

desktop=$root/usr/share/applications/$id.desktop
icon=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[[ -x $root/usr/bin/tavendro ]] || fail "usr/bin/tavendro is not installed as an executable"
[[ -x $root/usr/bin/tavendro-vnc ]] || fail "usr/bin/tavendro-vnc is not installed as an executable"
for page in tavendro tavendro-vnc; do
    [[ -f $root/usr/share/man/man1/$page.1.gz ]] || fail "the manual page of $page is not installed"
done
for file in "$desktop" "$icon" "$metainfo"; do
    [[ -f $file ]] || fail "${file#"$root"/} is not installed"
done
# An absolute DESTINATION would escape the prefix and land outside usr/.
stray=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $stray ]] || fail "installed outside the prefix: ${stray//$root/}"
((failures == 0)) || exit 1

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the launcher"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"

key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Name) == Tavendro ]] || fail "launcher Name is '$(key Name)', not Tavendro"
exec_command=$(key Exec)
[[ -x $root/usr/bin/${exec_command%% *} ]] || fail "launcher Exec '$exec_command' is not in usr/bin"
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg ]] ||
    fail "launcher Icon '$(key Icon)' names no installed icon"
grep -q '^Categories=.*\(Utility\|Graphics\|Education\|Game\);' "$desktop" ||
    fail "launcher has no main category"

python3 - "$metainfo" "$icon" "$id" <<'PYTHON' || fail "metainfo or icon is inconsistent"
import sys
import xml.etree.ElementTree as ET

metainfo, icon, app_id = sys.argv[1:]
component = ET.parse(metainfo).getroot()
checks = {
    "id": component.findtext("id") == app_id,
    "launchable": component.findtext("launchable[@type='desktop-id']") == app_id + ".desktop",
    "metadata_license": component.findtext("metadata_license") == "CC0-1.0",
    "project_license": bool(component.findtext("project_license")),
    "binary": component.findtext("provides/binary") == "tavendro",
    "content_rating": component.find("content_rating") is not None,
}
svg = ET.parse(icon).getroot()
view_box = svg.get("viewBox", "").split()
checks["square icon"] = (svg.tag == "{http://www.w3.org/2000/svg}svg" and len(view_box) == 4
                         and view_box[2] == view_box[3])
bad = [name for name, ok in checks.items() if not ok]
if bad:
    print("wrong:", ", ".join(bad))
sys.exit(1 if bad else 0)
PYTHON

# tavendro-vnc starts the installed headless script on the installed program, and that script
# finds the pieces it sources beside it.
libexec=/usr/libexec/tavendro
# With no display it must reach the VNC start: a missing tool is named there, before anything runs.
mkdir "$scratch/no-vnc"
ln -s "$(command -v bash)" "$scratch/no-vnc/bash"
for tool in dirname readlink; do ln -s "$(command -v "$tool")" "$scratch/no-vnc/$tool"; done
vnc_says=$(env -i PATH="$scratch/no-vnc" /bin/sh "$root/usr/bin/tavendro-vnc" 2>&1) &&
    fail "tavendro-vnc succeeded with no VNC server"
grep -q "Xvnc is missing: install Debian's package tigervnc-standalone-server" <<<"$vnc_says" ||
    fail "tavendro-vnc did not reach the installed headless start: $vnc_says"
for piece in headless.sh harness/xvnc.sh harness/exittrap.sh; do
    [[ -f $root$libexec/$piece ]] || fail "$libexec/$piece is not installed"
done
[[ -x $root$libexec/headless.sh ]] || fail "$libexec/headless.sh is not executable"

((failures == 0)) || exit 1
echo "installed tree and metadata are valid"
