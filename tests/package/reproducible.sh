#!/usr/bin/env bash
# Two builds of the checkout's last commit, cloned into two folders of
# different names and built with a preset as the README says, with
# SOURCE_DATE_EPOCH unset and in two time zones: the files named give the same
# bytes in both.
# usage: reproducible.sh SOURCE_DIR PRESET FILE...  (FILE under build/PRESET, globs allowed)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
src=$1
preset=$2
shift 2
unset SOURCE_DATE_EPOCH

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
commit=$(git -C "$src" rev-parse HEAD)
for build in one:UTC0 the-second-folder:JST-9; do
  dir=${build%%:*}
  git clone -q --shared --no-checkout "$src" "$tmp/$dir"
  git -C "$tmp/$dir" checkout -q "$commit"
  (cd "$tmp/$dir" && export TZ=${build#*:} && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" --target package >/dev/null) ||
    { fail "building $commit in $tmp/$dir"; finish; exit 1; }
done
for file in "$@"; do
  # shellcheck disable=SC2206 # the glob is meant
  one=("$tmp"/one/build/"$preset"/$file) second=("$tmp"/the-second-folder/build/"$preset"/$file)
  if diff=$(cmp "${one[@]}" "${second[@]}" 2>&1); then pass; else fail "$file differs: $diff"; fi
done

finish
