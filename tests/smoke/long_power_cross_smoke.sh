#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worst-case a^b in the real binary, and a real click on the cross
# picture while it runs: like the window system's close, it ends the program
# within a bound, with exit code 0 (a click the busy window dropped would
# leave it running).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

enter_worst_power
click "степень"
# Proof that the a^b is still under way when the cross is clicked: its
# progress bar is showing (from a moment in until the a^b ends).
until_true 10 "no progress bar in the result field while the a^b runs" progress_shown
program_ended && fail "the program ended by itself"
click "Закрыть"
clicked=$(now_us)
# Within a second: less than the a^b has left, so a close that only took
# effect at its end fails too.
wait_exit 1
echo "ok: the program ended $((($(now_us) - clicked) / 1000)) ms after the click"
expect "exit code after the cross during a^b" "$exit_code" "0"
