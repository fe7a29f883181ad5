#!/usr/bin/env bash
# The manual page renders without a warning, has the sections a reader looks
# for, carries the project's version and the build's source date, and names
# exactly the keys the game acts on in each of its screens.
# usage: manual.sh PAGE VERSION SOURCE_DATE_EPOCH
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
page=$1
version=$2
source_date=$3

warnings=$(groff -man -ww -z "$page" 2>&1)
expect_eq "groff -man -ww reports nothing" "" "$warnings"

text=$(render_manual "$page")
headings=$({ grep -E '^\*[A-Z ]+\*$' <<<"$text" || true; } | tr -d '*' | tr '\n' '/')
expect_eq "section headings" "NAME/SYNOPSIS/DESCRIPTION/OPTIONS/KEYS/EXIT STATUS/ENVIRONMENT/FILES/NOTES/SEE ALSO/" "$headings"
expect_match "version and date in the footer" "^x-and-0 ${version//./\\.} +$(date -u -d "@$source_date" +%F) " "$(tail -n1 <<<"$text")"
expect_eq "placeholders left by configure_file" "" "$(grep -o '@[A-Za-z_]*@' "$page" || true)"

# The keys a subsection of KEYS names: the bold words of its paragraph tags
# (a tag reads "*Space*" or "*w*, *a*, *s*, *d*"), sorted, on one line.
keys_of() {
  manual_section KEYS "$text" |
    awk -v h="   *$1*" '/^   [^ ]/ { on = ($0 == h); next } on && /^       \*/' |
    sed -E 's/^ +//; s/  .*//' | { grep -oE '\*[^*]+\*' || true; } | tr -d '*' | sort | tr '\n' ' '
}
while IFS='|' read -r screen keys; do
  expect_eq "keys under \"$screen\"" "$(tr ' ' '\n' <<<"$keys" | sort | tr '\n' ' ')" "$(keys_of "$screen")"
done <<'TABLE'
Title screen|Space Esc
During a round|w a s d Enter
After a round|Space Esc
TABLE

statuses=$(manual_section "EXIT STATUS" "$text" | { grep -E '^       \*' || true; } | sed -E 's/^ +//; s/ .*//' | tr -d '*_' | tr '\n' ' ')
expect_eq "exit statuses" "0 1 2 128+n " "$statuses"

finish
