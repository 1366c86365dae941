#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the real binary's window, engineering block on, in each of
# the window tests' font set-ups (tests/ui/fonts: the design font, Noto Sans
# preferred, only a much taller font, the Liberation fonts alone, the PT
# fonts alone) at 1x and 2x, each in a private Xvfb
# under openbox: build/screenshots/window-<set-up>-<scale>x.png. Uses the
# smoke tests' library and X helper; run after a build:
#   tools/window-screenshots.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: fontconfig reads a relative FONTCONFIG_FILE from its own folder.
build=$(realpath "${1:-$root/build/dev}")
shots=$root/build/screenshots
mkdir -p "$shots"
if [[ $# -lt 3 ]]; then
  # Each in a session of its own: the library sets one up per run.
  for fonts in design noto tall liberation paratype; do
    for scale in 1 2; do "$0" "$build" "$fonts" "$scale"; done
  done
  exit 0
fi
fonts=$2 scale=$3
export PESKOLIN=$build/app/peskolin
export XHELPER=$build/tests/smoke/peskolin-xhelper
export PRODUCT_TABLE=$build/tests/smoke/peskolin-product-table
export ARTIFACTS=$(mktemp -d)
source "$root/tests/smoke/smoke_lib.sh"
start_x 1920x1080
start_openbox
launcher=(env "QT_SCALE_FACTOR=$scale" "FONTCONFIG_FILE=$build/tests/ui/fonts/$fonts.conf")
start_peskolin
# The engineering box is the last control in the tab order at start, one
# Shift+Tab back from field A. (By the keyboard, not a click: at 2x Qt 6.4
# reports the controls' places to the accessibility bus unscaled.)
key shift+Tab space
sleep 0.6
"$XHELPER" shot "$main_window" "$shots/window-$fonts-${scale}x.png" || fail "no screenshot"
echo "build/screenshots/window-$fonts-${scale}x.png: $(prop "$main_window" geometry | cut -d' ' -f3-4)"
rm -rf "$ARTIFACTS"
