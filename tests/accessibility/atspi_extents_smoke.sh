#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's, the controls', the context menu's and the message windows'
# places on the AT-SPI bus against the X server's, under a scale
# (atspi_extents.py): the program with a native X window for every widget,
# so that the X server has each control's box.
#
# Environment: as for atspi_smoke.sh, and SCALING, one NAME=VALUE for the
# program's environment that scales it (QT_SCALE_FACTOR=2, QT_FONT_DPI=144),
# or nothing for scale 1.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

# Room for the window at twice its size, where it stands.
start_x 1920x1080
launcher=(env QT_USE_NATIVE_WINDOWS=1 ${SCALING:+"$SCALING"})
start_peskolin

timeout 120 "$ATSPI_PYTHON" "$here/atspi_extents.py" "$main_window" "$app_pid" ||
  fail "the AT-SPI client found faults (see above)"

# The client's last act was pressing the cross picture through its action.
wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
