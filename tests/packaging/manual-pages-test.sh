#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each manual page in DOC_DIR renders with man, neither man nor troff warns, no line passes
# 80 columns, and no text inside OPTIONS falls back to the section's margin. With PROGRAM,
# the page PROGRAM.1 names every long option that PROGRAM --help names, and no other.
#   manual-pages-test.sh DOC_DIR [PROGRAM...]
set -euo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80

status=0
fail() { echo "$1"; status=1; }
long_options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }

for page in "$1"/*.1; do
  warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$page:"$'\n'"$warnings"
  text=$(man -E UTF-8 -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION FILES EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$page: no $section section"
  done
  while IFS= read -r line; do
    (( ${#line} <= 80 )) || fail "$page: a line of ${#line} columns: $line"
  done <<<"$text"
  # An option's own line stands at the section's margin; its text never does.
  margin=$(awk '/^[A-Z]/ { options = ($0 == "OPTIONS") } options && /^       [^ -]/' <<<"$text")
  [[ -z $margin ]] || fail "$page: text at the margin of OPTIONS:"$'\n'"$margin"
done

for program in "${@:2}"; do
  page="$1/$(basename "$program").1"
  # The options --help lists, one a line, not the words of its prose.
  in_help=$("$program" --help | grep -E '^ +(-[a-zA-Z], )?--[a-z]' | long_options)
  rendered=$(man -E UTF-8 -l "$page" 2>/dev/null)
  in_page=$(long_options <<<"$rendered")
  # The options the page's OPTIONS section describes, not other programs' it names.
  in_options=$(awk '/^[A-Z]/ { options = ($0 == "OPTIONS") } options' <<<"$rendered" | long_options)
  missing=$(comm -23 <(echo "$in_help") <(echo "$in_page"))
  extra=$(comm -13 <(echo "$in_help") <(echo "$in_options"))
  [[ -z $missing ]] || fail "$page: options of --help that the page lacks: $missing"
  [[ -z $extra ]] || fail "$page: options that --help lacks: $extra"
done
exit $status
