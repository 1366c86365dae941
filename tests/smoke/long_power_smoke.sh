#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long a^b (about two thousand million steps) in the real binary: once its
# progress bar shows, the window is still mapped and painted, and a close
# request from the window system stops the loop and ends the program within
# a bound, with exit code 0.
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
expect_field "A from the pad" "число A" "0,999999999"
expect_field "B typed" "число B" "2147483647"
click "степень"
until_true 10 "no progress bar in the result field while the a^b runs" progress_shown
program_ended && fail "the program ended by itself"
"$XHELPER" shot "$main_window" "$ARTIFACTS/busy.png" || fail "no screenshot while busy"
"$XHELPER" close "$main_window"
closed=$(now_us)
# Within a second: less than the a^b has left, so a close that only took
# effect at its end fails too.
wait_exit 1
echo "ok: the program ended $((($(now_us) - closed) / 1000)) ms after the close request"
expect "exit code after a close request during a^b" "$exit_code" "0"
