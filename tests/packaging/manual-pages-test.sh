#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each manual page in DOC_DIR renders with man, and neither man nor troff warns.
#   manual-pages-test.sh DOC_DIR
set -euo pipefail

status=0
for page in "$1"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    echo "$page:"$'\n'"$warnings"
    status=1
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION FILES EXAMPLES; do
    grep -q "^$section" <<<"$text" || { echo "$page: no $section section"; status=1; }
  done
done
exit $status
