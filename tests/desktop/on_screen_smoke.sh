#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window wholly on the screen at 1x and 2x, on small and large screens,
# with no window manager and under openbox (which frames windows but does
# not keep them on the screen itself): where the stored place (131, 110,
# scaled) fits, the frame stands there exactly; where it does not, the
# window has moved just far enough in (to the left or top edge where it is
# larger than the screen).
source "$(dirname "$0")/../smoke/smoke_lib.sh"

# frame: the main window's frame as "x y width height" in screen pixels,
# from where its client area is and the frame extents the window manager
# set (none without one).
frame() {
  local x y width height left=0 right=0 top=0 bottom=0 extents
  read -r x y width height <<<"$(prop "$window" geometry)"
  extents=$(x_property "$window" _NET_FRAME_EXTENTS)
  [ -z "$extents" ] || IFS=', ' read -r left right top bottom <<<"$extents"
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}
# frame_at X Y: whether the frame stands there; Y may be "bottom", up from
# the screen's bottom edge just far enough (within Qt's rounding, 2 pixels at
# 2x): openbox's title bar is as high as its own font, so the frame's height
# is the window manager's, not ours.
frame_at() {
  local at_x at_y at_width at_height
  read -r at_x at_y at_width at_height <<<"$(frame)"
  [ "$at_x" = "$1" ] || return 1
  if [ "$2" = bottom ]; then
    [ $((at_y + at_height)) -le "$screen_height" ] && [ $((at_y + at_height)) -ge $((screen_height - 2)) ]
  else
    [ "$at_y" = "$2" ]
  fi
}

# SCREEN SCALE WINDOW-MANAGER FRAME-X FRAME-Y: at 2x the window is 924x380
# pixels, and openbox's frame adds 1 on each side, 5 below and above a title
# bar as high as openbox's font (20 with DejaVu Sans, 22 with Noto Sans).
# Qt counts that frame in device-independent pixels, rounding each half
# pixel up, so a window it moves at 2x may stop one pixel short of an edge.
cases=(
  "1024x768 1 none 131 110"     # fits: the stored place
  "1024x768 1 openbox 131 110"
  "1920x1080 2 openbox 262 220"
  "1024x768 2 none 100 220"     # 262 + 924 > 1024: in from the right edge
  "1024x768 2 openbox 97 220"   # 1024 - 926, less the rounding
  "800x600 2 none 0 220"        # wider than the screen: at its left edge
  "800x600 2 openbox 1 bottom"  # and 220 + 405 > 600: up from the bottom
)
for entry in "${cases[@]}"; do
  read -r screen scale wm x y <<<"$entry"
  what="$screen at ${scale}x, window manager $wm"
  start_x "$screen"
  [ "$wm" = none ] || "start_$wm"
  launcher=(env "QT_SCALE_FACTOR=$scale")
  launch_peskolin
  wait_window "$main_title"
  read -r screen_width screen_height <<<"${screen/x/ }"
  until_true 10 "$what: the frame stands at $(frame), not at $x $y" frame_at "$x" "$y"
  read -r frame_x frame_y frame_width frame_height <<<"$(frame)"
  [ "$y" != bottom ] || y=$frame_y
  expect "$what: frame at" "$frame_x $frame_y" "$x $y"
  expect "$what: window size" "$(prop "$window" geometry | cut -d' ' -f3-4)" \
    "$((462 * scale)) $((190 * scale))"
  # Inside the screen along every side it fits in.
  [ "$frame_width" -gt "$screen_width" ] || [ "$((frame_x + frame_width))" -le "$screen_width" ] ||
    fail "$what: the frame $(frame) runs off the right edge"
  [ "$frame_height" -gt "$screen_height" ] || [ "$((frame_y + frame_height))" -le "$screen_height" ] ||
    fail "$what: the frame $(frame) runs off the bottom edge"
  "$XHELPER" close "$window"
  wait_exit
  expect "$what: exit code after a close request" "$exit_code" 0
  launcher=()
  stop_started
  window_manager=""
  unset DISPLAY
done
