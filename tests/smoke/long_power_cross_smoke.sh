#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worst-case a^b in the real binary, and a real click on the cross
# picture while it runs: like the window system's close, it ends the program
# at once, with exit code 0 (a click the busy window dropped would leave it
# running).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

enter_worst_power
click "степень"
# Proof that the a^b is still under way when the cross is clicked: its
# progress bar is showing (from a moment in until the a^b ends).
until_true 10 "no progress bar while the a^b runs" ask_locator progress "$main_title" "ход вычисления"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
click "Закрыть"
wait_exit
expect "exit code after the cross during a^b" "$exit_code" "0"
