#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary's command-line manners: --help and --version with no
# display of any kind, a start with no display to reach ended with one line
# and exit code 1, a wrong option refused with exit code 2 and no window,
# Qt's own options still taken, and a plain start unchanged.
source "$(dirname "$0")/../smoke/smoke_lib.sh"

# run_bare ARGUMENT...: the program with no display, no compositor, no
# platform; sets out, err and code.
run_bare() {
  code=0
  bring_russian_locale
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${russian_locale[@]}" \
    timeout 20 "$PESKOLIN" "$@" >"$scratch/out" 2>"$scratch/err" || code=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

run_bare --version
: "${PROJECT_VERSION:?the version of the project in CMake}"
expect "--version prints" "$out" "$message_title $PROJECT_VERSION"
expect "--version exit code" "$code" 0
expect "--version writes no error" "$err" ""

run_bare --help
expect "--help exit code" "$code" 0
expect "--help writes no error" "$err" ""
expect "--help starts in Russian" "$(head -n1 <<<"$out")" "Использование: peskolin [ПАРАМЕТР]..."
russian_line=$(grep -n "^Использование" <<<"$out" | cut -d: -f1)
english_line=$(grep -n "^Usage" <<<"$out" | cut -d: -f1)
expect "English below Russian" "$((english_line > russian_line))" 1
for option in -platform -style -display; do
  expect "--help names Qt's $option, in both languages" "$(grep -c -- "$option " <<<"$out")" 2
done

for wrong in --bogus "-style" "7"; do
  run_bare "$wrong"
  expect "exit code for '$wrong'" "$code" 2
  expect "nothing on standard output for '$wrong'" "$out" ""
  expect "an error line and the hint for '$wrong'" "$(wc -l <<<"$err")" 2
  expect "the error names '$wrong'" "$(head -n1 <<<"$err" | grep -c -F -- "«$wrong»")" 1
  expect "the hint" "$(tail -n1 <<<"$err")" "Справка: peskolin --help (usage: peskolin --help)"
done

# No display to reach, and no platform chosen: one line naming both
# variables, in Russian first, and exit code 1 (not Qt's abort). An X
# display whose server is not there, and a compositor socket that is not
# there, count as none.
no_x_server="$scratch/no-x-server:0"
bring_russian_locale
# (With both an X display and Wayland named, Qt would be asked to try X11,
# then Wayland.)
for environment in "" "DISPLAY=$no_x_server" "DISPLAY=$no_x_server WAYLAND_DISPLAY=wayland-gone" \
  "DISPLAY=$no_x_server XDG_SESSION_TYPE=wayland" "WAYLAND_DISPLAY=$scratch/wayland-gone"; do
  code=0
  # shellcheck disable=SC2086  # one word per variable
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${russian_locale[@]}" $environment \
    timeout 20 "$PESKOLIN" >"$scratch/out" 2>"$scratch/err" || code=$?
  what="with no display${environment:+ ($environment)}"
  expect "exit code $what" "$code" 1
  expect "nothing on standard output $what" "$(cat "$scratch/out")" ""
  expect "one line $what" "$(wc -l <"$scratch/err")" 1
  line=$(cat "$scratch/err")
  expect "the line $what says so in Russian, then in English" \
    "$(grep -c '^peskolin: нет дисплея: .*(no display: ' <<<"$line")" 1
  expect "the line $what names DISPLAY and WAYLAND_DISPLAY in each" \
    "$(grep -o 'WAYLAND_DISPLAY' <<<"$line" | wc -l)$(grep -o '[^_]DISPLAY' <<<"$line" | wc -l)" 22
done
# A platform the user chose is Qt's to start or refuse: Qt's own message
# and abort, not our line.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$PESKOLIN" >"$scratch/out" 2>"$scratch/err" ||
  code=$?
expect "our line under a chosen platform" "$(grep -c "нет дисплея" "$scratch/err" || true)" 0
expect "Qt names the platform it could not start" "$(grep -q '"xcb"' "$scratch/err" && echo yes)" yes
expect "exit code under a chosen platform is Qt's abort" "$code" 134

# With a display at hand: a wrong option still opens no window (the server
# sees no client), Qt's options are taken, and the window answers a close
# request with exit code 0.
start_x
code=0
env -u WAYLAND_DISPLAY "$PESKOLIN" -style Fusion --unknown >"$scratch/out" 2>"$scratch/err" || code=$?
expect "exit code for a wrong option beside Qt's" "$code" 2
expect "windows on the X server after it" "$(xdotool search --name . 2>/dev/null | wc -l)" 0

launch_peskolin -style Fusion --platform=xcb -reverse -qwindowgeometry 300x200+50+40
wait_window "$main_title"
expect "no complaint from Qt about its options" "$(grep -c -i "unknown\|invalid" "$scratch/peskolin.log" || true)" 0
"$XHELPER" close "$window"
wait_exit
expect "exit code after a close request" "$exit_code" 0

launch_peskolin
wait_window "$main_title"
expect "a plain start writes nothing" "$(cat "$scratch/peskolin.log")" ""
"$XHELPER" close "$window"
wait_exit
expect "exit code after a close request" "$exit_code" 0

# The X display named on the command line alone is enough.
x_display=$DISPLAY
unset DISPLAY
launch_peskolin -display "$x_display"
export DISPLAY=$x_display
wait_window "$main_title"
"$XHELPER" close "$window"
wait_exit
expect "exit code after a close request, started with -display" "$exit_code" 0
