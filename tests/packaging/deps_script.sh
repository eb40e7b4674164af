#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/deps.sh as an ordinary user, with a package missing: without sudo it prints the one
# apt-get line to run as root and fails; with sudo it installs through it; with nothing missing
# it does nothing. Run as root, it takes an unprivileged user of its own.
# Usage: deps_script.sh DEPS-SCRIPT
set -euo pipefail
deps=$(realpath "$1")
user=tavendro-deps-test

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-deps.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
cp "$deps" "$scratch/deps.sh"
chmod 644 "$scratch/deps.sh"

as_user=()
if [[ $(id -u) -eq 0 ]]; then
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups --)
fi

# A PATH holding only what the script needs, and a sudo that records what it was asked to run.
for tool in bash dpkg-query id cat; do
    mkdir -p "$scratch/bin" "$scratch/bin-sudo"
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
    ln -s "$(command -v "$tool")" "$scratch/bin-sudo/$tool"
done
cat >"$scratch/bin-sudo/sudo" <<'SUDO'
#!/bin/bash
echo "$*" >>"$SUDO_LOG"
SUDO
chmod 755 "$scratch/bin-sudo/sudo"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

absent=tavendro-no-such-package
# name | PATH | packages asked for | status | what it prints on stderr | what sudo was asked
cases=(
    "no root, no sudo, a package missing|bin|bash $absent|1|Some Debian packages are missing and there is no sudo to install them. Run this as root, then run this script again:
apt-get update && apt-get install --no-install-recommends $absent|"
    "no root, with sudo, a package missing|bin-sudo|bash $absent|0||apt-get update
env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $absent"
    "nothing missing|bin|bash|0||"
)
for case in "${cases[@]}"; do
    IFS='|' read -r -d '' name path packages expected_status expected_stderr expected_sudo <<<"$case" || true
    expected_sudo=${expected_sudo%$'\n'}
    log=$scratch/sudo.log
    rm -f "$log" && touch "$log" && chmod 666 "$log"
    status=0
    # The package list reaches the script as a function argument: no option for users to misuse.
    "${as_user[@]}" env -i PATH="$scratch/$path" SUDO_LOG="$log" \
        bash -c 'source "$1" && install_missing $2' deps-test "$scratch/deps.sh" "$packages" \
        >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
    [[ $status == "$expected_status" ]] || fail "$name: exit status $status, not $expected_status"
    [[ $(cat "$scratch/stderr") == "$expected_stderr" ]] ||
        fail "$name: printed on stderr '$(cat "$scratch/stderr")'"
    [[ $(cat "$log") == "$expected_sudo" ]] || fail "$name: sudo was asked '$(cat "$log")'"
done
((failures == 0)) || exit 1
echo "deps.sh as $(${as_user[@]+"${as_user[@]}"} id -un): ${#cases[@]} cases"
