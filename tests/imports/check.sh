#!/usr/bin/env bash
# Checks what a program imports from the C library (its GLIBC_ symbols, as
# `nm -D --undefined-only` lists them) against a list kept in the repository:
# any other import fails, named. The game's list holds only POSIX.1-2017
# functions and helpers, so that no Linux-only call slips into it.
# usage: check.sh LIST PROGRAM [NAME...]
#   With NAMEs given, the program must import exactly those outside the list:
#   how the check itself is checked, on a probe that calls Linux's own.
set -euo pipefail
list=$1
program=$2
shift 2

allowed=$(sed 's/#.*//' "$list" | awk 'NF { print $1 }' | sort -u)
imports=$(nm -D --undefined-only "$program" | awk '$NF ~ /@GLIBC_/ { sub(/@.*/, "", $NF); print $NF }' | sort -u)
if [ -z "$imports" ]; then
  echo "SKIPPED: $program imports nothing from glibc: another C library, or a static build"
  exit 77
fi

refused=()
for name in $imports; do
  checked=$name
  # A fortified call, __read_chk for read, is the call it checks.
  [[ $name =~ ^__(.+)_chk$ ]] && checked=${BASH_REMATCH[1]}
  if ! grep -qxF -e "$name" -e "$checked" <<<"$allowed"; then
    refused+=("$name")
  fi
done
echo "$program: $(wc -w <<<"$imports") imports from the C library, ${#refused[@]} not in $(basename "$list")"

if [ $# -gt 0 ]; then
  want=$(printf '%s\n' "$@" | sort)
  got=$(printf '%s\n' "${refused[@]}" | sed '/^$/d' | sort)
  if [ "$want" != "$got" ]; then
    echo "FAILED: refused" "${got:-nothing}" "where" "$want" "was expected"
    exit 1
  fi
  echo "refused as expected:" "$(tr '\n' ' ' <<<"$got")"
  exit 0
fi
for name in "${refused[@]}"; do
  echo "FAILED: $program imports $name, which $(basename "$list") does not allow (POSIX.1-2017 and known helpers only)"
done
[ ${#refused[@]} -eq 0 ]
