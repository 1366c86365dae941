#!/usr/bin/env bash
# The program in a Wayland session (weston, headless, on a socket of its
# own). With an X display beside the compositor, as Xwayland offers one,
# and no platform chosen, it runs on X11: its window appears on the X
# server with its exact title. With no X display it runs on Wayland, shows
# and closes the information message, and ends with exit code 0 when
# closed, driven over the accessibility bus.
needs_session_bus=1
source "$(dirname "$0")/desktop_lib.sh"
: "${WM_REQUEST:?the wm-request helper}"
export XDG_SESSION_TYPE=wayland
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP AT_SPI_BUS_ADDRESS NO_AT_BRIDGE

start_weston
start_x

# Beside Xwayland: X11.
start_peskolin
wait_window "ПЕСКОЛИН v2.0"
expect "the window's title on the X server" "$(prop "$window" _NET_WM_NAME)" '"ПЕСКОЛИН v2.0"'
"$WM_REQUEST" delete "$window"
wait_exit
expect "exit code after a close request" "$exit_code" 0

# The user's choice stands: -platform wayland puts it on the compositor.
start_peskolin -platform wayland
until_true 15 "the program did not start on Wayland" \
  grep -q "libqwayland" "/proc/$app_pid/maps"
expect "windows on the X server with -platform wayland" \
  "$(xdotool search --pid "$app_pid" --name . 2>/dev/null | wc -l)" 0
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# No X display: Wayland.
run_on_wayland_over_atspi
