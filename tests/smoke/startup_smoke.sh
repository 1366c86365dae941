#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary in a real X server: its window is mapped with the exact
# title, icon label, class, icon sizes, place and size; a screenshot is kept;
# a close request from the window system ends it with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

[ "$(prop "$main_window" name)" = "ПЕСКОЛИН v2.0" ] || fail "title: '$(prop "$main_window" name)'"
[ "$(prop "$main_window" icon_name)" = "ПЕСКОЛИН" ] || fail "icon label: '$(prop "$main_window" icon_name)'"
[ "$(prop "$main_window" class)" = "peskolin" ] || fail "WM_CLASS instance: '$(prop "$main_window" class)'"
icons=$(prop "$main_window" icon_sizes)
for size in 16x16 32x32 48x48 64x64; do
  [[ " $icons " == *" $size "* ]] || fail "no $size icon (has: $icons)"
done
# With no window manager there is no frame: the client area sits at the
# stored position.
[ "$(prop "$main_window" geometry)" = "131 110 462 190" ] || fail "geometry: $(prop "$main_window" geometry)"
# Motif hints: functions move and resize only, so no title-bar buttons.
[ "$(prop "$main_window" motif)" = "1 6 0" ] || fail "motif hints: $(prop "$main_window" motif)"

"$XHELPER" shot "$main_window" "$ARTIFACTS/window.png" || fail "no screenshot"
[ -s "$ARTIFACTS/window.png" ] || fail "empty screenshot"

"$XHELPER" close "$main_window"
wait_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "PASS: window mapped as stored, screenshot in $ARTIFACTS/window.png, exit code 0"
