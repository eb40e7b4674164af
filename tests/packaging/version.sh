#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version is written in more places than one can read it from: debian/changelog (the
# package's, which dpkg and the archive read) and CMake's project(VERSION), and the newest
# release of the metainfo and the manual pages' headers, which a user reads. All must agree.
# Usage: version.sh SOURCE-DIR PROJECT-VERSION
set -euo pipefail
source_dir=$1
project=$2

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

changelog=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ $changelog == "$project" ]] ||
    fail "debian/changelog is at $changelog, CMake's project(VERSION) at $project"
metainfo=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$source_dir"/packaging/*.metainfo.xml | head -n 1)
[[ $metainfo == "$changelog" ]] || fail "the metainfo's newest release is $metainfo, not $changelog"
for page in "$source_dir"/packaging/*.1; do
    header=$(sed -n 's/^\.TH .* "Tavendro \([^"]*\)" .*/\1/p' "$page")
    [[ $header == "$changelog" ]] || fail "$(basename "$page") says Tavendro $header, not $changelog"
done
((failures == 0)) || exit 1
echo "version $changelog in debian/changelog, CMake, the metainfo and the manual pages"
