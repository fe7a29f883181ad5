#!/usr/bin/env bash
# Debian's own verdict on the package: lintian, pedantic and with its
# informational tags, has nothing to say, and hardening-check finds every
# protection on the game that a program built with the same flags can have
# on this release (see hardening.sh).
# usage: debian_checks.sh PACKAGE_DIR VERSION PROBE
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
dir=$1
version=$2
probe=$3
deb="$dir/x-and-0_${version}_$(dpkg --print-architecture).deb"

# As root lintian adds a warning of its own about being root; it is not the package's.
said=$(lintian --pedantic -I --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
expect_eq "lintian --pedantic -I says" "" "$said"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
if report=$(bash "$(dirname "$0")/hardening.sh" "$probe" "$root/usr/games/x-and-0" 2>&1); then
  pass
  echo "$report"
else
  fail "$report"
fi

finish
