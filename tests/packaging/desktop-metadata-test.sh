#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metainfo validates, and the .desktop file validates without even a hint
# (such as two main categories).
#   desktop-metadata-test.sh RES_DIR
set -euo pipefail

status=0
for metainfo in "$1"/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" || status=1
done
hints=$(desktop-file-validate "$1/orvalis.desktop" 2>&1) || status=1
if [[ -n $hints ]]; then
  echo "$hints"
  status=1
fi
exit $status
