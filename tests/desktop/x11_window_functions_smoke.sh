#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs x11_window_functions_test on a private X server, on Qt's X11 platform.
source "$(dirname "$0")/../smoke/smoke_lib.sh"
: "${HINTS_TEST:?the x11-window-functions test binary}"
start_x
QT_QPA_PLATFORM=xcb "$HINTS_TEST"
