#!/usr/bin/env bash
# hardening-check on the game with every check on, but those that the probe,
# built with the same flags, fails too: those the release itself cannot pass
# (its C library's start files without control-flow protection, say, or a
# check for another processor).
# usage: hardening.sh PROBE PROGRAM
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
probe=$1
program=$2

# check as hardening-check names it | the option that leaves it out
options="Position Independent Executable|--nopie
Stack protected|--nostackprotector
Fortify Source functions|--nofortify
Read-only relocations|--norelro
Immediate binding|--nobindnow
Control flow integrity|--nocfprotection
Branch Protection|--nobranchprotection"

probed=$(hardening-check "$probe" 2>&1 || true)
skip=()
skipped=()
while IFS='|' read -r check option; do
  if grep -q "^ *$check: no" <<<"$probed"; then
    skip+=("$option")
    skipped+=("$check")
  fi
done <<<"$options"
if [ ${#skipped[@]} -gt 0 ]; then
  echo "hardening-check: not asked, as a program built with the same flags fails it too:"
  printf '  %s\n' "${skipped[@]}"
fi

if report=$(hardening-check "${skip[@]}" "$program" 2>&1); then
  pass
else
  fail "hardening-check ${skip[*]}:"$'\n'"$report"
fi
finish
