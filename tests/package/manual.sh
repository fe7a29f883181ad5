#!/usr/bin/env bash
# The manual page renders without a warning, has the sections a reader looks
# for, carries the project's version and the build's source date, and agrees
# with the game's own --help: the same options, and every key the help names,
# with the same keys under each screen the help and the manual both name.
# usage: manual.sh PAGE VERSION SOURCE_DATE_EPOCH GAME
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
page=$1
version=$2
source_date=$3
game=$4

warnings=$(groff -man -ww -z "$page" 2>&1)
expect_eq "groff -man -ww reports nothing" "" "$warnings"

text=$(render_manual "$page")
headings=$({ grep -E '^\*[A-Z ]+\*$' <<<"$text" || true; } | tr -d '*' | tr '\n' '/')
expect_eq "section headings" "NAME/SYNOPSIS/DESCRIPTION/OPTIONS/KEYS/EXIT STATUS/ENVIRONMENT/FILES/NOTES/SEE ALSO/" "$headings"
expect_match "version and date in the footer" "^x-and-0 ${version//./\\.} +$(date -u -d "@$source_date" +%F) " "$(tail -n1 <<<"$text")"
expect_eq "placeholders left by configure_file" "" "$(grep -o '@[A-Za-z_]*@' "$page" || true)"

help=$("$game" --help)
options_in() { { grep -oE -- '--[a-z][a-z0-9-]*' || true; } | sort -u | tr '\n' ' '; }
help_options=$(options_in <<<"$help")
expect_match "options in --help" "^--" "$help_options"
expect_eq "the options of --help and of the manual" "$help_options" "$(options_in <<<"$text")"

# The help's keys, a line for each screen or way in: "  LABEL  WHAT THE KEYS DO",
# indented further where it goes on. Printed as "LABEL<tab>KEYS", the keys
# being the words that are one letter or begin with a capital.
help_keys=$(awk '/^Keys:/ { on = 1; next } on && /^$/ { exit } on' <<<"$help" |
  awk '/^  [^ ]/ { if (label != "") print label "\t" text
                   s = substr($0, 3); i = index(s, "  "); label = substr(s, 1, i - 1); text = substr(s, i); next }
       { text = text " " $0 }
       END { if (label != "") print label "\t" text }' |
  while IFS=$'\t' read -r label what; do
    printf '%s\t%s\n' "$label" "$(grep -oE "[A-Za-z']+" <<<"$what" | { grep -E "^([A-Za-z]|[A-Z][A-Za-z]*)$" || true; } |
      sort -u | tr '\n' ' ')"
  done)
expect_match "keys in --help" "^title screen" "$help_keys"

keys_section=$(manual_section KEYS "$text")
# The subsections of KEYS, and the keys each names: the bold words of its
# paragraph tags (a tag reads "*Space*" or "*w*, *a*, *s*, *d*"), sorted.
subsections=$({ grep -E '^   \*[^*]+\*$' <<<"$keys_section" || true; } | tr -d '*' | sed -E 's/^ +//')
keys_of() {
  awk -v h="   *$1*" '/^   [^ ]/ { on = ($0 == h); next } on && /^       \*/' <<<"$keys_section" |
    sed -E 's/^ +//; s/  .*//' | { grep -oE '\*[^*]+\*' || true; } | tr -d '*' | sort -u | tr '\n' ' '
}
while IFS=$'\t' read -r label keys; do
  title="${label^}"
  if grep -qxF "$title" <<<"$subsections"; then
    expect_eq "keys under \"$title\"" "$keys" "$(keys_of "$title")"
  else
    for key in $keys; do
      expect_match "\"$key\" ($label in --help) in KEYS" "(^|[^A-Za-z])$key([^A-Za-z]|$)" "$(tr -d '*' <<<"$keys_section")"
    done
  fi
done <<<"$help_keys"
while read -r title; do
  expect_match "\"$title\" of KEYS in --help" "^${title,}"$'\t' "$help_keys"
done <<<"$subsections"

statuses=$(manual_section "EXIT STATUS" "$text" | { grep -E '^       \*' || true; } | sed -E 's/^ +//; s/ .*//' | tr -d '*_' | tr '\n' ' ')
expect_eq "exit statuses" "0 1 2 128+n " "$statuses"

finish
