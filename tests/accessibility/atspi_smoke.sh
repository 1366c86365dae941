#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator as a screen reader sees it: the real binary in a private X
# server, on a private session bus with its own accessibility bus (Qt's
# AT-SPI bridge, at-spi2-core's bus launcher and registry), driven by a small
# AT-SPI client (atspi_client.py). Nothing of the caller's display or desktop
# session is used, so it runs headless and in parallel with the other tests.
#
# Environment: PESKOLIN, XHELPER, PRODUCT_TABLE, ARTIFACTS and ATSPI_PYTHON,
# as for the smoke tests, whose library sets up the display and the buses.
# Optionally DESKTOP, one NAME=VALUE for the program's environment that stands
# for a desktop (XDG_CURRENT_DESKTOP=GNOME, QT_QPA_PLATFORMTHEME=gtk3), and
# GTK_THEME_LOADED, yes where Qt must load its GTK 3 platform theme there and
# no where it must not; on a desktop, accessibility is switched on as a
# screen reader there does, at the bus.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

start_x
if [ -n "${DESKTOP:-}" ]; then
  export "${DESKTOP?}"
  enable_accessibility_on_bus
fi
start_peskolin

# The tree must not pass only because the theme was not there to load: the
# GTK 3 theme is what starts GTK, and with it GTK's own bridge.
if [ -n "${GTK_THEME_LOADED:-}" ]; then
  gtk_theme=no
  grep -q '/platformthemes/libqgtk3\.so$' "/proc/$app_pid/maps" && gtk_theme=yes
  expect "GTK 3 platform theme loaded with $DESKTOP" "$gtk_theme" "$GTK_THEME_LOADED"
fi

timeout 120 "$ATSPI_PYTHON" "$here/atspi_client.py" "$main_window" "$ARTIFACTS/controls.tsv" ||
  fail "the AT-SPI client found faults (see above)"

# The client's last act was pressing the cross picture through its action.
wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
