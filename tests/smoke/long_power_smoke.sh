#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long a^b (about two thousand million steps) in the real binary: the
# window stays mapped and painted, and a close request from the window system
# stops the loop and ends the program with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

click "инженерный режим"
# A = 0,999999999 from the pad.
click "цифра 0"
click "запятая"
for _ in 1 2 3 4 5 6 7 8 9; do click "цифра 9"; done
click "число B"
type_text 2147483647
click "степень"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
"$XHELPER" shot "$main_window" "$ARTIFACTS/busy.png" || fail "no screenshot while busy"
"$XHELPER" close "$main_window"
wait_exit
expect "exit code after a close request during a^b" "$exit_code" "0"
