#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshot (docs/screenshot.png) of the real binary in a
# private Xvfb: 0,1 + 0,2 computed, the result shown whole. Uses the smoke
# tests' library and X helper; run after a build:
#   tools/readme-screenshot.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
export PESKOLIN=$build/app/peskolin
export XHELPER=$build/tests/smoke/peskolin-xhelper
export ARTIFACTS=$(mktemp -d)
source "$root/tests/smoke/smoke_lib.sh"

start_x
start_peskolin

# Both operands pasted with Shift+Insert (a typed comma is swallowed).
for pasted in "A 0,1" "B 0,2"; do
  read -r field text <<<"$pasted"
  offer_clipboard "$text"
  click "число $field"
  key shift+Insert
  withdraw_clipboard
done
click "сложить"
expect "0,1 + 0,2" "$(result_text)" "0,300000000000000044"
# The focus back in field A, the result field without the selection.
click "число A"
key End
sleep 0.6
"$XHELPER" shot "$main_window" "$root/docs/screenshot.png" || fail "no screenshot"
rm -rf "$ARTIFACTS"
echo "docs/screenshot.png taken"
