#!/usr/bin/env bash
# Runs x11_window_functions_test on a private X server, on Qt's X11 platform.
source "$(dirname "$0")/desktop_lib.sh"
: "${HINTS_TEST:?the x11-window-functions test binary}"
start_x
QT_QPA_PLATFORM=xcb "$HINTS_TEST"
