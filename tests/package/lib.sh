# shellcheck shell=bash
# Shared by the package tests: failures are counted and reported, and a test
# ends with a line saying how many of its checks passed.
set -euo pipefail

passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAILED: $*" >&2
}

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" == "$3" ]; then pass; else fail "$1"$'\n'"  expected: $2"$'\n'"  actual:   $3"; fi
}

# expect_match WHAT EXTENDED-REGEX TEXT
expect_match() {
  if grep -Eq -- "$2" <<<"$3"; then pass; else fail "$1: no match for /$2/ in:"$'\n'"$3"; fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# A manual page as man shows it, with its bold words marked *thus* and the
# rest as plain text.
render_manual() {
  groff -man -Tutf8 -P-c "$1" |
    perl -CSD -pe 's/((?:(.)\x08\2)+)/my $w = $1; $w =~ s|.\x08||g; "*$w*"/ge; s/.\x08//g; s/\* \*/ /g'
}

# The lines of one section of a rendered page, without its heading.
manual_section() { awk -v h="*$1*" '/^[^ ]/ { on = ($0 == h); next } on' <<<"$2"; }
