#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry opens MP3 files with the program: desktop-file-validate accepts it, the
# command takes the file, and the MP3 types are named. Exit 77 (skipped) without the tool.
#
#   desktop-file-test.sh DESKTOP_FILE
set -euo pipefail
entry=$1

command -v desktop-file-validate >/dev/null || { echo "skipped: desktop-file-validate is not installed"; exit 77; }

fail() { echo "FAIL: $*" >&2; exit 1; }

report=$(desktop-file-validate "$entry") || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx 'Exec=orvalis %f' "$entry" || fail "Exec does not pass the file"
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in audio/mpeg audio/mp3 audio/x-mp3 audio/x-mpeg audio/mpeg3 audio/x-mpeg-3; do
  [[ ";$types" == *";$type;"* ]] || fail "MimeType lacks $type"
done
echo "desktop entry valid, opens $types"
