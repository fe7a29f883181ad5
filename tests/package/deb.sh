#!/usr/bin/env bash
# The Debian package: its name, its control fields (with dependencies read off
# the binary), exactly two files with the right owners and modes, and, once
# unpacked, a manual page with the version and a game that runs in a terminal
# to its farewell.
# usage: deb.sh PACKAGE_DIR VERSION FAREWELL_CHECK
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
dir=$1
version=$2
farewell_check=$3

arch=$(dpkg --print-architecture)
deb="$dir/x-and-0_${version}_${arch}.deb"
expect_eq "packages made" "$deb" "$(find "$dir" -maxdepth 1 -name '*.deb' | tr '\n' ' ' | sed 's/ $//')"
if [ ! -f "$deb" ]; then finish; exit 1; fi

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
expect_eq "Package" "x-and-0" "$(field Package)"
expect_eq "Version" "$version" "$(field Version)"
expect_eq "Architecture" "$arch" "$(field Architecture)"
expect_eq "Section" "games" "$(field Section)"
# The project, not a person: no personal name or address.
expect_eq "Maintainer" "The X & 0 project" "$(field Maintainer)"
# Computed by dpkg-shlibdeps: a C++ program needs at least these two.
expect_match "Depends has libc6" '(^|, )libc6 \(>= [0-9.]+\)' "$(field Depends)"
expect_match "Depends has libstdc++6" '(^|, )libstdc\+\+6 \(>= [0-9.]+\)' "$(field Depends)"
expect_match "a description beyond its summary" '^  [^ ]' "$(grep -A1 '^ Description: ' <<<"$info" | sed 1d)"

files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }')
expect_eq "files in the package" \
  "-rwxr-xr-x root/root ./usr/bin/x-and-0"$'\n'"-rw-r--r-- root/root ./usr/share/man/man6/x-and-0.6" \
  "$files"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
expect_match "unpacked manual page's version" "^x-and-0 ${version//./\\.} " \
  "$(render_manual "$root/usr/share/man/man6/x-and-0.6" | tail -n1)"
if "$farewell_check" "$root/usr/bin/x-and-0"; then pass; else fail "the unpacked game in a terminal"; fi

finish
