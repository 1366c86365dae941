#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The style test on a private X server, on Qt's X11 platform under the GTK 3
# platform theme that GTK's desktops load (its palette and fonts on Fusion),
# with GTK's Adwaita light and dark, at 1x, 1.5x and 2x: the window as that
# theme gives it, fields, captions and the longest results whole. Skipped,
# by the test itself, where the theme does not load.
source "$(dirname "$0")/../smoke/smoke_lib.sh"
: "${UI_TESTS:?the program of the window tests}"
start_x 1920x1080
for theme in Adwaita Adwaita:dark; do
  for scale in 1 1.5 2; do
    echo "== GTK theme $theme at ${scale}x"
    GTK_THEME=$theme QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 QT_SCALE_FACTOR=$scale \
      PESKOLIN_STYLE_TEST_THEME_LIBRARY=libqgtk3.so \
      "$UI_TESTS" StyleTest "FieldsAndCaptions:as started" "LongestResultsWhole:as started" ||
      fail "the style test under the GTK 3 theme, GTK theme $theme, at ${scale}x"
  done
done
