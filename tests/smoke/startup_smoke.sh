#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary in a real X server: its window is mapped with the exact
# title, icon label, class, icon sizes, place and size; its controls are
# named and placed inside it over AT-SPI; a screenshot is kept;
# a close request from the window system ends it with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

[ "$(prop "$main_window" name)" = "$main_title" ] || fail "title: '$(prop "$main_window" name)'"
[ "$(prop "$main_window" icon_name)" = "$message_title" ] || fail "icon label: '$(prop "$main_window" icon_name)'"
[ "$(prop "$main_window" class)" = "peskolin" ] || fail "WM_CLASS instance: '$(prop "$main_window" class)'"
icons=$(prop "$main_window" icon_sizes)
for size in 16x16 32x32 48x48 64x64; do
  [[ " $icons " == *" $size "* ]] || fail "no $size icon (has: $icons)"
done
# With no window manager there is no frame: the client area sits at the
# stored position.
[ "$(prop "$main_window" geometry)" = "131 110 462 190" ] || fail "geometry: $(prop "$main_window" geometry)"
# Motif hints: functions move, resize, minimise and close (not maximise);
# decorations border, resize handles and title, so no title-bar buttons.
[ "$(prop "$main_window" motif)" = "3 46 14" ] || fail "motif hints: $(prop "$main_window" motif)"

# Where screen readers (and the other smoke tests' clicks) are told the
# controls are: every showing control has a name, and together they lie
# inside the window on the screen (the pictures touch its top edge).
read -r win_x win_y win_w win_h <<<"$(prop "$main_window" geometry)"
locate all "$main_title"
echo "ok: showing controls at ${extents[*]} (x y width height on the screen)"
[ "${extents[0]}" -ge "$win_x" ] && [ "${extents[1]}" -ge "$win_y" ] &&
  [ "$((extents[0] + extents[2]))" -le "$((win_x + win_w))" ] &&
  [ "$((extents[1] + extents[3]))" -le "$((win_y + win_h))" ] ||
  fail "the controls' box ${extents[*]} is not inside the window's $win_x $win_y $win_w $win_h"

"$XHELPER" shot "$main_window" "$ARTIFACTS/window.png" || fail "no screenshot"
[ -s "$ARTIFACTS/window.png" ] || fail "empty screenshot"

"$XHELPER" close "$main_window"
wait_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "PASS: window mapped as stored, screenshot in $ARTIFACTS/window.png, exit code 0"
