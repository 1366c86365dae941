#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worst-case a^b in the real binary, cancelled with Esc: after a moment
# the result field shows a progress bar (kept as a screenshot), Esc stops the
# loop, the result field shows again what it showed before, and the next
# operation computes as usual.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

# The worst-case operands; A + B first, for a result to keep.
enter_worst_power
click "сложить"
sum=$(result_text)
expect "A + B before the a^b" "$sum" "2147483647,99999976"
# Nothing on the clipboard, so a copy the busy window drops reads as empty.
offer_clipboard ""
withdraw_clipboard

click "степень"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
"$XHELPER" shot "$main_window" "$ARTIFACTS/progress.png" || fail "no screenshot while busy"
key Escape
sleep 0.3
expect "result field after Esc" "$(result_text)" "$sum"

# The calculator goes on: 2^10.
click "сброс"
click "цифра 2"
click "число B"
type_text 10
click "степень"
expect "a^b after the cancel" "$(result_text)" "1024"

click "Закрыть"
wait_exit
expect "exit code" "$exit_code" "0"
