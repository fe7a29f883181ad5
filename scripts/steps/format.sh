#!/usr/bin/env bash
# Every C++ source of the game, its tests and its benchmark laid out as
# .clang-format says. Each clang-format release lays out some code its own way,
# so one release is the judge: Debian 12's clang-format 14. Elsewhere this
# installs the release's own and says the check is skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-missing clang-format

judge=14
major=$(clang-format --version | sed -nE 's/.*version ([0-9]+).*/\1/p')
if [ "$major" != "$judge" ]; then
  echo "format: skipped: format is checked with Debian 12's clang-format $judge (this is clang-format ${major:-of no known version})"
  exit 0
fi

status=0
differing=()
while IFS= read -r -d '' file; do
  if ! difference=$(clang-format --style=file "$file" | diff -u --label "$file" --label "$file, formatted" "$file" -); then
    differing+=("$file")
    head -n 30 <<<"$difference"
    status=1
  fi
done < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "$status" -eq 0 ]; then
  echo "format: every source as clang-format $judge lays it out"
else
  echo "format: ${#differing[@]} files differ from clang-format $judge's layout (clang-format -i FILE):"
  printf '  %s\n' "${differing[@]}"
fi
exit $status
