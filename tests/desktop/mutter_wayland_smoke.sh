#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on GNOME's compositor as a Wayland display server (mutter,
# headless, no X11): it starts on Wayland, shows and closes the information
# message, and afterwards the keyboard focus is back on the main window,
# as mutter's focus log tells; "Закрыть" ends it with exit code 0.
source "$(dirname "$0")/../smoke/smoke_lib.sh"

start_mutter_wayland
run_on_wayland_over_atspi

# mutter names its windows W0, W1, ... and logs each focus change as
# "* Focus --> W<n>".
focus=$(sed -n 's/.*\* Focus --> \(W[0-9]*\).*/\1/p' "$scratch/mutter-wayland.log" | tr '\n' ' ')
echo "focus went to: $focus"
read -r -a order <<<"$focus"
[ "${#order[@]}" -ge 3 ] || fail "mutter logged too few focus changes: '$focus'"
expect "the message took the focus from the main window" "$([ "${order[1]}" != "${order[0]}" ] && echo yes)" yes
expect "the focus after the message" "${order[2]}" "${order[0]}"
