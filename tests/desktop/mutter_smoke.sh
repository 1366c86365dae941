#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under GNOME's window manager (mutter on a private Xvfb, with a
# private session bus): its title bar asks for no buttons, yet the window
# manager lets the user minimise and close it, and not maximise it. The
# taskbar's Minimize and a click on its entry minimise and restore it, and the
# restored window takes clicks again; the taskbar's Close and Alt+F4 end the program with exit code 0. After a
# message window the main window is the active one again.
source "$(dirname "$0")/../smoke/smoke_lib.sh"

start_x
start_mutter

start_peskolin
expect "Motif hints: move, resize, minimise, close; border, title, no buttons" \
  "$(x_property "$main_window" _MOTIF_WM_HINTS)" "0x3, 0x2e, 0xe, 0x0, 0x0"

actions=$(x_property "$main_window" _NET_WM_ALLOWED_ACTIONS)
echo "allowed actions: $actions"
for action in CLOSE MINIMIZE MOVE RESIZE; do
  expect "_NET_WM_ACTION_$action allowed" "$(grep -c "_NET_WM_ACTION_$action\b" <<<"$actions")" 1
done
expect "no maximise action" "$(grep -c "_NET_WM_ACTION_MAXIMIZE" <<<"$actions")" 0

is_iconic() { xprop -id "$main_window" WM_STATE | grep -q "Iconic"; }
is_normal() { xprop -id "$main_window" WM_STATE | grep -q "Normal"; }
is_hidden() { x_property "$main_window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

"$XHELPER" wm-iconify "$main_window"
until_true 10 "the window was not minimised" is_iconic
until_true 5 "a minimised window lacks _NET_WM_STATE_HIDDEN" is_hidden
echo "ok: minimised (Iconic, _NET_WM_STATE_HIDDEN)"

"$XHELPER" wm-activate "$main_window"
until_true 10 "the window was not restored" is_normal
until_true 5 "a restored window keeps _NET_WM_STATE_HIDDEN" sh -c "! xprop -id $main_window _NET_WM_STATE | grep -q HIDDEN"
expect "mapped again" "$(xwininfo -id "$main_window" | sed -n 's/^ *Map State: //p')" "IsViewable"
expect "Motif hints after the restore" "$(x_property "$main_window" _MOTIF_WM_HINTS)" "0x3, 0x2e, 0xe, 0x0, 0x0"

# The about message, from the question-mark picture (found by its name),
# closed with Enter.
active_window() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')"; }
is_active() { [ "$(active_window)" = "$(printf '%d' "$1")" ]; }
until_true 10 "the main window is not the active one" is_active "$main_window"
click_until_focused "число B"
click_until_window "Справка" "$message_title"
message=$window
until_true 10 "the message window did not become active" is_active "$message"
xdotool key --delay 50 Return
until_true 10 "the message window did not close" sh -c "! xwininfo -id $message >/dev/null 2>&1"
until_true 10 "the main window is not active again after the message" is_active "$main_window"
echo "ok: the main window is active again after the message"

"$XHELPER" wm-close "$main_window"
wait_exit
expect "exit code after _NET_CLOSE_WINDOW" "$exit_code" 0

# A keyboard-only user: Alt+F4, which mutter turns into a close request.
launch_peskolin
wait_window "$main_title"
until_true 10 "the window did not get the focus" \
  sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_FOCUSED"
xdotool key --delay 50 alt+F4
wait_exit
expect "exit code after Alt+F4" "$exit_code" 0
