#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator under valgrind's memcheck, in a private Xvfb server: start,
# 7 / 2, 7 + 2, a bad operand ("7,,") that brings up the error box, OK, and a
# close through the cross picture. Passes when memcheck reports no invalid
# access, no use of an uninitialised value and no definitely lost block
# allocated from the calculator's own code (the toolkit's and the system
# libraries' process-lifetime allocations are theirs), and the program exits 0.
#   memcheck.sh <peskolin binary> <suppressions file> <work dir>
set -euo pipefail
app=$1 supp=$2 work=$3
mkdir -p "$work"
rm -f "$work"/memcheck.*

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=
for ((i = 0; i < 120; i++)); do
  display=$(tr -dc 0-9 <"$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.25
done
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=none --track-origins=yes --num-callers=40 --child-silent-after-fork=yes \
  --suppressions="$supp" --xml=yes --xml-file="$work/memcheck.%p.xml" \
  --log-file="$work/memcheck.%p.log" \
  "$app" &
vg=$!
pids+=($vg)

# Waits up to $2 seconds for exactly $1 visible windows of the calculator.
wait_windows() {
  local want=$1 limit=$2 i n
  for ((i = 0; i < limit * 4; i++)); do
    n=$(xdotool search --onlyvisible --class peskolin 2>/dev/null | wc -l || true)
    [ "$n" -eq "$want" ] && return 0
    kill -0 "$vg" 2>/dev/null || { echo "the program ended early" >&2; return 1; }
    sleep 0.25
  done
  echo "expected $want visible window(s), found $n" >&2
  return 1
}
# Control centres, in window coordinates of the stored layout.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
seven() { click 272 100; }      # Button9 "7"
comma() { click 288 124; }      # Button25 ","
plus() { click 352 52; }        # Button12 "+"
divide() { click 352 124; }     # Button15 "/"
field_b() { click 112 104; }    # Edit2
reset() { click 272 160; }      # Button22 "сброс "
cross() { click 440 16; }       # Image2

wait_windows 1 180
win=$(xdotool search --onlyvisible --class peskolin | head -1)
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
wait_windows 2 60
xdotool key --delay 100 Return
wait_windows 1 60
cross

status=0
for ((i = 0; i < 240; i++)); do
  kill -0 "$vg" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$vg" 2>/dev/null; then
  echo "the program did not end after the close" >&2
  exit 1
fi
wait "$vg" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status" >&2
  exit 1
fi
# The program's own report; a process it forked without exec (the toolkit
# does so) writes one of its own, which is not the program's.
exec python3 "$(dirname "$0")/memcheck_report.py" "$work/memcheck.$vg.xml" "$app"
