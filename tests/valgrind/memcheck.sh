#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator under valgrind's memcheck, in a private Xvfb server: start,
# 7 / 2, 7 + 2, a bad operand ("7,,") that brings up the error box, OK, and a
# close through the cross picture. Passes when memcheck reports no invalid
# access, no use of an uninitialised value and no definitely lost block
# allocated from the calculator's own code (the toolkit's and the system
# libraries' process-lifetime allocations are theirs), and the program exits 0.
#
# Environment: as for the smoke tests, whose library starts the X server and
# the program and stops them; memcheck's reports go to ARTIFACTS, and
# SUPPRESSIONS names its suppressions file. No accessibility bus: the clicks
# go to fixed points of the stored layout, so that memcheck sees the
# calculator, not the toolkit's bridge to a screen reader.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"
work=$ARTIFACTS
: "${SUPPRESSIONS:?the suppressions file for memcheck}"
rm -f "$work"/memcheck.*

start_x
launcher=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite
  --errors-for-leak-kinds=none --track-origins=yes --num-callers=40 --child-silent-after-fork=yes
  --suppressions="$SUPPRESSIONS" --xml=yes --xml-file="$work/memcheck.%p.xml"
  --log-file="$work/memcheck.%p.log")
launch_peskolin
# valgrind runs the program in its own process: app_pid is the program's.
program_pid=$app_pid
wait_window "$main_title" 180000
win=$window

# Control centres, in window coordinates of the stored layout.
click_at() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
seven() { click_at 272 100; }      # Button9 "7"
comma() { click_at 288 124; }      # Button25 ","
plus() { click_at 352 52; }        # Button12 "+"
divide() { click_at 352 124; }     # Button15 "/"
field_b() { click_at 112 104; }    # Edit2
reset() { click_at 272 160; }      # Button22 "сброс "
cross() { click_at 440 16; }       # Image2

sleep 1
seven
field_b
xdotool type --delay 50 2
divide
plus
reset
seven
comma
comma
plus                           # '7,,' is not a valid floating point value.
wait_window "$message_title" 60000
message=$window
# The keyboard to the error box, as a window manager would give it, before
# Enter: under memcheck the program may not have taken it yet itself.
timeout 30 xdotool windowfocus --sync "$message" || fail "could not focus the error box"
sleep 0.5
xdotool key --delay 100 Return
until_true 60 "the error box did not close on Enter" window_gone "$message"
window_gone "$win" && fail "the main window went with the error box"
cross

wait_exit 120
expect "exit code after the cross" "$exit_code" 0
# The program's own report; a process it forked without exec (the toolkit
# does so) writes one of its own, which is not the program's.
python3 "$here/memcheck_report.py" "$work/memcheck.$program_pid.xml" "$PESKOLIN" ||
  fail "memcheck found faults in the calculator (see above)"
