#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a Wayland session (weston, headless, on a socket of its
# own). With an X display beside the compositor, as Xwayland offers one,
# and no platform chosen, it runs on X11: its window appears on the X
# server with its exact title. With no X display it runs on Wayland, shows
# and closes the information message, and ends with exit code 0 when
# closed, driven over the accessibility bus.
source "$(dirname "$0")/../smoke/smoke_lib.sh"
export XDG_SESSION_TYPE=wayland

start_weston
start_x

# Beside Xwayland: X11.
launch_peskolin
wait_window "$main_title"
expect "the window's title on the X server" "$(x_property "$window" _NET_WM_NAME)" "\"$main_title\""
"$XHELPER" close "$window"
wait_exit
expect "exit code after a close request" "$exit_code" 0

# The user's choice stands: -platform wayland puts it on the compositor.
launch_peskolin -platform wayland
until_true 15 "the program did not start on Wayland" \
  grep -q "libqwayland" "/proc/$app_pid/maps"
expect "windows on the X server with -platform wayland" \
  "$(xdotool search --pid "$app_pid" --name . 2>/dev/null | wc -l)" 0
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# No X display: Wayland.
run_on_wayland_over_atspi
