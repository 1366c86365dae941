#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator under valgrind's memcheck, in a private Xvfb server: start,
# 7 / 2, 7 + 2, a bad operand ("7,,") that brings up the error box, OK, and a
# close through the cross picture. Passes when memcheck reports no invalid
# access, no use of an uninitialised value and no definitely lost block
# allocated from the calculator's own code (the toolkit's and the system
# libraries' process-lifetime allocations are theirs), and the program exits 0.
#
# Environment: as for the smoke tests, whose library starts the X server, the
# buses and the program and stops them; memcheck's reports go to ARTIFACTS,
# and SUPPRESSIONS names its suppressions file. The controls are clicked where
# the accessibility bus says they are, by their accessible names, as in the
# other end-to-end tests; the toolkit's bridge to that bus runs inside
# memcheck too.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"
work=$ARTIFACTS
: "${SUPPRESSIONS:?the suppressions file for memcheck}"
rm -f "$work"/memcheck.*

start_x
start_accessibility_bus
launcher=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite
  --errors-for-leak-kinds=none --track-origins=yes --num-callers=40 --child-silent-after-fork=yes
  --suppressions="$SUPPRESSIONS" --xml=yes --xml-file="$work/memcheck.%p.xml"
  --log-file="$work/memcheck.%p.log")
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 launch_peskolin
# valgrind runs the program in its own process: app_pid is the program's.
program_pid=$app_pid
wait_window "$main_title" 180000
win=$window
timeout 30 xdotool windowfocus --sync "$win" || fail "could not focus the main window"
# Under memcheck every answer over the accessibility bus is slow, and so is
# every state the program reaches.
locator_seconds=120
state_seconds=120
start_locator
until_true 120 "the main window did not become active" ask_locator active "$main_title"

# Each input, then the state it brings, waited for.
click "цифра 7"
expect_field "A from the pad" "число A" "7"
click "число B"
xdotool type --delay 50 2
expect_field "B typed" "число B" "2"
click "разделить"
expect_field "7 / 2" "результат" "3,5"
click "сложить"
expect_field "7 + 2" "результат" "9"
click "сброс"
expect_field "A after the reset" "число A" ""
click "цифра 7"
click "запятая"
click "запятая"
expect_field "A from the pad" "число A" "7,,"
click "сложить"                # '7,,' is not a valid floating point value.
wait_window "$message_title" 60000
message=$window
# The keyboard to the error box, as a window manager would give it, before
# Enter: under memcheck the program may not have taken it yet itself.
timeout 30 xdotool windowfocus --sync "$message" || fail "could not focus the error box"
until_true 120 "the error box did not become active" ask_locator active "$message_title"
xdotool key --delay 100 Return
until_true 60 "the error box did not close on Enter" window_gone "$message"
window_gone "$win" && fail "the main window went with the error box"
until_true 120 "the main window did not become active again after the error box" \
  ask_locator active "$main_title"
click "Закрыть"

wait_exit 120
expect "exit code after the cross" "$exit_code" 0
# The program's own report; a process it forked without exec (the toolkit
# does so) writes one of its own, which is not the program's.
python3 "$here/memcheck_report.py" "$work/memcheck.$program_pid.xml" "$PESKOLIN" ||
  fail "memcheck found faults in the calculator (see above)"
