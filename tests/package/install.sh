#!/usr/bin/env bash
# `cmake --install` into an empty prefix puts there the game and its manual
# page, nothing else, and the installed page is the one with the version in.
# usage: install.sh CMAKE BUILD_DIR VERSION
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
cmake=$1
build=$2
version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

files=$(cd "$prefix" && find . ! -type d | sort | tr '\n' ' ')
expect_eq "files under the prefix" "./bin/x-and-0 ./share/man/man6/x-and-0.6 " "$files"
if [ -x "$prefix/bin/x-and-0" ]; then pass; else fail "bin/x-and-0 is not executable"; fi
if [ -f "$prefix/share/man/man6/x-and-0.6" ]; then
  expect_match "installed manual page's version" "^x-and-0 ${version//./\\.} " \
    "$(render_manual "$prefix/share/man/man6/x-and-0.6" | tail -n1)"
fi

finish
