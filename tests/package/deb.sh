#!/usr/bin/env bash
# The Debian package: its name, its control fields (with dependencies read off
# the binary), exactly two files with the right owners and modes, and, once
# unpacked, a manual page with the version and a game that runs in a terminal
# to its farewell. Every file in it has the build's source date as its time.
# usage: deb.sh PACKAGE_DIR VERSION MAINTAINER SOURCE_DATE_EPOCH FAREWELL_CHECK
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
dir=$1
version=$2
maintainer=$3
source_date=$4
farewell_check=$5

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
# The project, not a person, at an address that reaches nobody by default.
expect_eq "Maintainer" "$maintainer" "$(field Maintainer)"
# Computed by dpkg-shlibdeps: a C++ program needs at least these two.
expect_match "Depends has libc6" '(^|, )libc6 \(>= [0-9.]+\)' "$(field Depends)"
expect_match "Depends has libstdc++6" '(^|, )libstdc\+\+6 \(>= [0-9.]+\)' "$(field Depends)"
expect_match "a description beyond its summary" '^  [^ ]' "$(grep -A1 '^ Description: ' <<<"$info" | sed 1d)"

files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }')
expect_eq "files in the package" "\
-rwxr-xr-x root/root ./usr/games/x-and-0
-rw-r--r-- root/root ./usr/share/doc/x-and-0/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/x-and-0/copyright
-rw-r--r-- root/root ./usr/share/man/man6/x-and-0.6.gz" "$files"

times=$(for part in --ctrl-tarfile --fsys-tarfile; do dpkg-deb "$part" "$deb" | TZ=UTC tar -tv --full-time; done |
  awk '{ print $4, $5 }' | sort -u)
expect_eq "the times in the package" "$(TZ=UTC date -d "@$source_date" '+%F %T')" "$times"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
gunzip -c "$root/usr/share/man/man6/x-and-0.6.gz" >"$root/page.6"
expect_match "unpacked manual page's version" "^x-and-0 ${version//./\\.} " "$(render_manual "$root/page.6" | tail -n1)"
doc=$root/usr/share/doc/x-and-0
expect_eq "the changelog's latest version" "$version" \
  "$(gunzip -c "$doc/changelog.gz" | dpkg-parsechangelog -l- -SVersion)"
expect_match "copyright is machine-readable, MIT (Expat)" \
  '^Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/' "$(head -n1 "$doc/copyright")"
expect_match "copyright names the licence and its holders" \
  $'Copyright: 2026 the X & 0 authors\nLicense: Expat' "$(cat "$doc/copyright")"
if "$farewell_check" "$root/usr/games/x-and-0"; then pass; else fail "the unpacked game in a terminal"; fi

finish
