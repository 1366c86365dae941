#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worst-case a^b in the real binary, cancelled with Esc: once the result
# field shows its progress bar (kept as a screenshot), Esc stops the loop
# within a bound, the result field shows again what it showed before (not
# the a^b's result, which a loop that ran on would have put there), and the
# next operation computes as usual.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

# The worst-case operands; A + B first, for a result to keep.
enter_worst_power
sum="2147483647,99999976"
click "сложить"
expect_field "A + B before the a^b" "результат" "$sum"

click "степень"
until_true 10 "no progress bar in the result field while the a^b runs" progress_shown
program_ended && fail "the program ended by itself"
"$XHELPER" shot "$main_window" "$ARTIFACTS/progress.png" || fail "no screenshot while busy"
key Escape
pressed=$(now_us)
# A second: less than the a^b has left, so a loop that ran on to its end fails
# here too, and far more than a stop takes.
cancel_seconds=1
until_true "$cancel_seconds" "the a^b ran on for $cancel_seconds s after Esc: its progress bar still shows" \
  progress_gone
echo "ok: the a^b stopped $((($(now_us) - pressed) / 1000)) ms after Esc"
expect "result field after Esc" "$(field_text "результат")" "$sum"

# The calculator goes on: 2^10.
click "сброс"
click "цифра 2"
click "число B"
type_text 10
click "степень"
expect_field "a^b after the cancel" "результат" "1024"

click "Закрыть"
wait_exit
expect "exit code" "$exit_code" "0"
