#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the committed program on a fresh minimal install of a Debian release, as a new user of it
# would: makes the install in a folder of its own (debootstrap --variant=minbase, with git and sudo
# added), clones HEAD into a new user's home there and runs the README's commands as that user:
# the package built as Debian builds it, scripts/run.sh until the window is served, then
# scripts/test.sh. Needs root.
# Usage: scripts/chroot.sh RELEASE [STEP...]   RELEASE: bookworm, trixie, testing...
#        STEP: package (the source and binary packages built from debian/ with only
#        build-essential and the Build-Depends installed, the .deb inspected, lintian --pedantic,
#        the autopkgtests on the installed package), reproduce (after package: a second build
#        elsewhere, by another user, under another umask and a later clock, gives the same .deb
#        bytes), run (scripts/run.sh until the window shows), test (scripts/test.sh build
#        -DTAVENDRO_WERROR=ON); run and test when none is given. package comes first: the other
#        steps install what a clean build must not find. The install is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# == 0)); then
    echo "usage: $0 RELEASE [package|reproduce|run|test...]" >&2
    exit 2
fi
release=$1
shift
steps=("$@")
((${#steps[@]} > 0)) || steps=(run test)
for index in "${!steps[@]}"; do
    case ${steps[index]} in
    package) ((index == 0)) || {
        echo "$0: package must be the first step: the others install what a clean build must not find" >&2
        exit 2
    } ;;
    reproduce) [[ ${steps[index - 1]:-} == package ]] || {
        echo "$0: reproduce must follow package" >&2
        exit 2
    } ;;
    run | test) ;;
    *)
        echo "$0: unknown step '${steps[index]}': package, reproduce, run or test" >&2
        exit 2
        ;;
    esac
done
if [[ $(id -u) -ne 0 ]]; then
    echo "$0: making a Debian install needs root" >&2
    exit 1
fi
scripts/deps.sh chroot

# The mirror this machine's own apt uses, so that the install reaches what this machine reaches.
mirror() {
    local uri
    uri=$({
        sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | grep -E '/debian/?$' | head -n 1)
    echo "${uri:-http://deb.debian.org/debian}"
}

# On disk, not in a tmpfs: a release with the test packages and two builds takes a few GB.
root=$(mktemp -d "/var/tmp/tavendro-$release.XXXXXX")
chmod 755 "$root"
# Nothing below the install is removed while anything is still mounted on it.
remove_install() {
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "$0: $root still has mounts; left in place" >&2
        return 0
    fi
    rm -rf --one-file-system "$root"
}
trap remove_install EXIT

user=tavendro
echo "== $release: a minimal install in $root"
debootstrap --variant=minbase --include=git,sudo,ca-certificates "$release" "$root" "$(mirror)" \
    >"$root.debootstrap.log" 2>&1 || {
    cat "$root.debootstrap.log" >&2
    exit 1
}
rm -f "$root.debootstrap.log"
# A snapshot of testing may be older than its Release file says it is valid: allowed here only.
echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99tavendro-snapshot"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# sudo looks its host's name up.
echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
# The manual pages' index is rebuilt on every install that brings a page, minutes on two cores:
# nothing here reads it.
echo 'man-db man-db/auto-update boolean false' | chroot "$root" debconf-set-selections
# The second builder of the reproduce step: another user, home and build path.
for name in "$user" "$user-again"; do
    chroot "$root" useradd --create-home --shell /bin/bash "$name"
    echo "$name ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$name"
    chmod 440 "$root/etc/sudoers.d/$name"
done
git bundle create -q "$root/home/$user/tavendro.bundle" HEAD
chroot "$root" chown "$user:" "/home/$user/tavendro.bundle"
chmod 644 "$root/home/$user/tavendro.bundle"
chmod 755 "$root/home/$user"

# What the user does, in a login of their own: clone, then each step.
cat >"$root/home/$user/steps.sh" <<'STEPS'
set -euo pipefail
git -c advice.detachedHead=false -c init.defaultBranch=main clone -q ~/tavendro.bundle ~/tavendro
cd ~/tavendro
echo "== $(. /etc/os-release && echo "$PRETTY_NAME"), at $(git log -1 --format=%h)"
# The package's files, from the source package's name and version, as dpkg-buildpackage names them.
package_files() {
    local name version arch
    name=$(dpkg-parsechangelog -S Source) version=$(dpkg-parsechangelog -S Version)
    arch=$(dpkg --print-architecture)
    deb=../${name}_${version}_$arch.deb changes=../${name}_${version}_$arch.changes
    # The debugging symbols' package: .deb or, with an older debhelper, .ddeb.
    dbgsym=$(compgen -G "../${name}-dbgsym_${version}_$arch.*deb" || echo "../${name}-dbgsym_${version}_$arch.deb")
}
for step in "$@"; do
    case $step in
    package)
        # Only build-essential and what debian/control names, without recommends, as a buildd has
        # (apt-get build-dep brings build-essential too).
        { sudo apt-get update &&
            sudo env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y --no-install-recommends ./
        } >~/build-dep.log 2>&1 || { cat ~/build-dep.log; echo "FAIL: apt-get build-dep ./"; exit 1; }
        echo "build-essential and the Build-Depends installed in ${SECONDS}s:" \
            "$(grep -c '^Setting up ' ~/build-dep.log) packages"
        DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc >~/package.log 2>&1 ||
            { tail -n 1000 ~/package.log; echo "FAIL: dpkg-buildpackage"; exit 1; }
        grep -E '^ *([0-9]+% tests passed|Total Test time)' ~/package.log
        echo "built in ${SECONDS}s"
        package_files
        bash tests/packaging/deb_package.sh "$deb"
        # The checkers come after the build, which must not have found them.
        scripts/deps.sh package >~/deps.log 2>&1 || { cat ~/deps.log; exit 1; }
        lintian --pedantic --fail-on error,warning --display-info "$changes" | tee ~/lintian.log
        echo "lintian --pedantic on $(basename "$changes") and what it names: no error or warning"
        # As a tester would: the package and its test dependencies installed, the tests run from
        # the source package, here on this install itself.
        sudo autopkgtest --user="$USER" "$changes" \
            -- null >~/autopkgtest.log 2>&1 ||
            { cat ~/autopkgtest.log; echo "FAIL: autopkgtest"; exit 1; }
        sed -n '/@@@@ summary$/,$p' ~/autopkgtest.log | grep -E '^[^ ]+ +(PASS|FAIL|SKIP|FLAKY)'
        # The steps after this one build and run the source tree's program, not the package's.
        sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tavendro >/dev/null
        ;;
    reproduce)
        # The same commit built again by another user, under another path, umask and clock (a
        # year on): the .deb must be the same bytes. DEB_BUILD_OPTIONS=nocheck: the tests do
        # not go into the package, and so the build that skips them must not differ either.
        package_files
        again=/home/tavendro-again/a/longer/path
        sudo -u tavendro-again mkdir -p "$again"
        sudo -u tavendro-again git -c advice.detachedHead=false clone -q ~/tavendro.bundle "$again/tavendro"
        sudo -u tavendro-again bash -c 'umask 002 && cd "$1" &&
            DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" faketime -f +365d dpkg-buildpackage -us -uc -b' \
            again "$again/tavendro" >~/reproduce.log 2>&1 ||
            { tail -n 100 ~/reproduce.log; echo "FAIL: the second build"; exit 1; }
        ! grep -q 'tests passed' ~/reproduce.log || { echo "FAIL: nocheck ran the tests"; exit 1; }
        # The program and its debugging symbols, which name the source files and the build's paths.
        for file in "$deb" "$dbgsym"; do
            if cmp "$file" "$again/$(basename "$file")"; then
                echo "$(basename "$file"): the same bytes ($(sha256sum <"$file" | cut -c1-16)...)"
            else
                diffoscope "$file" "$again/$(basename "$file")" || true
                echo "FAIL: the two builds of $(basename "$file") differ"
                exit 1
            fi
        done
        echo "reproducible: built again as tavendro-again in $again, under umask 002, a year later"
        ;;
    run)
        # Until the window is served, then the whole run (Xvnc, the program) stopped as one group.
        setsid scripts/run.sh >~/run.log 2>&1 </dev/null &
        runner=$!
        served=
        # The packages and the build come first: on two cores that takes minutes.
        for _ in $(seq 6000); do
            if viewer=$(grep -o "xtigervncviewer -passwd '[^']*' localhost:[0-9]*" ~/run.log); then
                private=$(sed "s/.* -passwd '\([^']*\)' .*/\1/" <<<"$viewer" | xargs dirname)
                if DISPLAY=":$(head -n 1 "$private/display")" XAUTHORITY=$private/Xauthority \
                    xwininfo -root -tree 2>/dev/null | grep -q '"Tavendro, version 1.0"'; then
                    served=yes
                    break
                fi
            fi
            kill -0 "$runner" 2>/dev/null || break
            sleep 0.2
        done
        kill -TERM -- "-$runner" 2>/dev/null || true
        wait "$runner" 2>/dev/null || true
        if [[ -z $served ]]; then
            cat ~/run.log
            echo "FAIL: scripts/run.sh did not serve the window"
            exit 1
        fi
        echo "scripts/run.sh served the window \"Tavendro, version 1.0\""
        ;;
    test)
        scripts/test.sh build -DTAVENDRO_WERROR=ON
        ;;
    esac
done
STEPS

# Its own mount and process namespaces: every mount and every process of the run ends with it.
unshare --mount --propagation private --pid --fork -- bash -c '
    set -e
    root=$1 user=$2
    shift 2
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mkdir -p "$root/run/user" && mount -t tmpfs -o mode=755 tmpfs "$root/run/user"
    uid=$(chroot "$root" id -u "$user")
    mkdir -m 700 "$root/run/user/$uid" && chroot "$root" chown "$user:" "/run/user/$uid"
    exec chroot "$root" runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" \
        LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="/run/user/$uid" bash "/home/$user/steps.sh" "$@"
' chroot "$root" "$user" "${steps[@]}"
