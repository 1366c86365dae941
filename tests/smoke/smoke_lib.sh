# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests that run the real binary in a session of their own
# (the smoke tests, the accessibility test, the desktop tests): a private
# Xvfb on a free display, a private session bus with its own accessibility
# bus (at-spi2-core), the program under test with Qt's bridge to that bus,
# and cleanup whatever happens. Source it, then call start_x and
# start_peskolin. For the desktop tests, optionally: a window manager
# (start_mutter, start_openbox), a Wayland compositor (start_weston, start_mutter_wayland)
# and the program driven over AT-SPI on Wayland (run_on_wayland_over_atspi).
# Every wait has a deadline; the EXIT trap stops what we started, last
# started first (by its process id or process group), and removes the
# scratch directory.
#
# Controls are found the way a screen reader finds them, by accessible name
# over AT-SPI (tests/accessibility/atspi_locate.py), and clicked where the
# toolkit says they are, with real X events.
#
# Environment: PESKOLIN, XHELPER (tests/smoke/xhelper), PRODUCT_TABLE
# (tests/smoke/product_table), ARTIFACTS (a directory for screenshots) and
# ATSPI_PYTHON (a python3 that has the GObject bindings of libatspi; Debian's
# own by default).
set -euo pipefail

: "${PESKOLIN:?the peskolin binary}"
: "${XHELPER:?the peskolin-xhelper binary}"
: "${PRODUCT_TABLE:?the peskolin-product-table binary}"
: "${ARTIFACTS:?a directory for screenshots}"
: "${ATSPI_PYTHON:=/usr/bin/python3}"

smoke_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
accessibility_dir=$(cd "$smoke_lib_dir/../accessibility" && pwd)

# Nothing from the caller's desktop session; the python clients leave no
# compiled files in the source tree.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE \
  XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
  GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME
export PYTHONDONTWRITEBYTECODE=1

# The titles of the main window and of the message windows (the application
# title), as the product's texts table holds them.
main_title=$("$PRODUCT_TABLE" caption)
message_title=$("$PRODUCT_TABLE" title)
export PRODUCT_TABLE

# The scratch directory is the runtime directory too: the buses' and the
# compositors' sockets go there.
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch"
started=()  # what to stop: process ids, and "buses", in the order started
app_pid=""
bus_group=""
accessibility_bus=""
locator_pid=""
window_manager=""
mkdir -p "$ARTIFACTS"

# The session bus daemon leads a process group of its own, and everything it
# starts on demand (the accessibility bus launcher, the accessibility bus,
# the registry) stays in that group: stopping the group stops all of them.
# Members that have ended but wait for a parent to collect them count as
# stopped.
bus_group_running() {
  local members
  members=$(pgrep -g "$bus_group" | paste -sd,)
  [ -n "$members" ] && ps -o stat= -p "$members" | grep -q '^[^Z]'
}

stop_buses() {
  [ -n "$bus_group" ] || return 0
  kill -TERM -- "-$bus_group" 2>/dev/null || true
  local waited=0
  while bus_group_running && [ "$waited" -lt 60 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  kill -KILL -- "-$bus_group" 2>/dev/null || true
  bus_group=""
}

stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    if [ "${started[i]}" = buses ]; then
      stop_buses
    else
      kill "${started[i]}" 2>/dev/null
      wait "${started[i]}" 2>/dev/null
    fi
  done
  started=()
}

cleanup() {
  local status=$?
  set +e
  # The program first, while its display and buses are still there to let
  # it go quietly.
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
  stop_started
  [ "$status" -eq 0 ] || for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 40 "$log"; } >&2
  done
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "$app_pid" ]; then
    echo "windows of the program:" >&2
    "$XHELPER" list "$app_pid" >&2 || true
  fi
  exit 1
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  echo "ok: $1 = '$3'"
}

# now_us: microseconds since the epoch (the digits of EPOCHREALTIME, whose
# separator is the locale's).
now_us() { printf '%s' "${EPOCHREALTIME//[!0-9]/}"; }

# until_true SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it
# succeeds, or fails the test with WHAT once SECONDS (whole) have passed.
# COMMAND's errors stay on standard error: a failure inside it says why.
until_true() {
  local deadline=$(($(now_us) + $1 * 1000000)) what=$2
  shift 2
  until "$@" >/dev/null; do
    [ "$(now_us)" -lt "$deadline" ] || fail "$what"
    sleep 0.05
  done
}

# start_x [WIDTHxHEIGHT]: a private X server at 96 dpi, 1024x768 unless
# told; the server picks a free display number.
start_x() {
  : >"$scratch/display"  # a test may start one after another
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  local xvfb_pid=$!
  started+=("$xvfb_pid")
  local waited=0
  until [ -s "$scratch/display" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || fail "Xvfb did not start"
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited"
  done
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# A private session bus on a socket in the scratch directory, unless there
# is one already.
start_session_bus() {
  [ -z "$bus_group" ] || return 0
  setsid dbus-daemon --session --nofork --nosyslog --address="unix:path=$scratch/session-bus" \
    --print-address=4 --print-pid=5 4>"$scratch/bus-address" 5>"$scratch/bus-pid" \
    >"$scratch/dbus.log" 2>&1 &
  until_true 10 "the session bus did not start" test -s "$scratch/bus-address" -a -s "$scratch/bus-pid"
  local pid group
  pid=$(head -n1 "$scratch/bus-pid")
  group=$(ps -o pgid= -p "$pid" | tr -d ' ')
  # Only ever stop a group of our own making, never the one we run in.
  [ -n "$group" ] && [ "$group" = "$pid" ] && [ "$group" != "$(ps -o pgid= -p $$ | tr -d ' ')" ] ||
    { kill "$pid" 2>/dev/null; fail "the session bus did not get a process group of its own"; }
  bus_group=$group
  started+=(buses)
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/bus-address")
}

# The accessibility bus, started through the session bus as a desktop session
# would: asking org.a11y.Bus for its address launches at-spi-bus-launcher,
# which starts the bus; the registry starts when the first client arrives.
# Starts the session bus first if it is not there yet.
start_accessibility_bus() {
  [ -z "$accessibility_bus" ] || return 0
  start_session_bus
  local reply
  reply=$(timeout 15 dbus-send --session --print-reply=literal --reply-timeout=10000 \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>&1) ||
    fail "the accessibility bus did not start: $reply"
  case "$reply" in
    *unix:*) accessibility_bus=${reply##* }; echo "ok: accessibility bus at $accessibility_bus" ;;
    *) fail "the accessibility bus has no address: $reply" ;;
  esac
}

# bring_russian_locale: sets russian_locale to the environment that puts a
# program in the Russian locale, ru_RU.UTF-8, and in it alone (every LC_
# variable of the caller removed), the way a Russian user's system has it: the
# system's own locale when it has been generated, else one compiled into the
# scratch directory from the C library's locale sources (package locales).
# Naming a locale the C library cannot load leaves it in "C", whose ASCII
# Qt 6.8 warns about on standard error before it switches to C.UTF-8.
russian_locale=()
bring_russian_locale() {
  [ ${#russian_locale[@]} -eq 0 ] || return 0
  local category
  for category in LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES \
    LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
    russian_locale+=(-u "$category")
  done
  russian_locale+=(LANG=ru_RU.UTF-8)
  locale -a 2>/dev/null | grep -qixF ru_RU.utf8 && return 0
  mkdir -p "$scratch/locale"
  localedef -i ru_RU -f UTF-8 "$scratch/locale/ru_RU.UTF-8" >"$scratch/localedef.log" 2>&1 ||
    fail "could not compile the locale ru_RU.UTF-8 (package locales): $(cat "$scratch/localedef.log")"
  russian_locale+=(LOCPATH="$scratch/locale")
}

# launch_peskolin [ARGUMENT...]: the program in the Russian locale (its
# separator ","), with no platform chosen for it and nothing from the
# caller's desktop session, in the background, run by the command in the
# array launcher if the test sets one (valgrind); sets app_pid.
launcher=()
launch_peskolin() {
  bring_russian_locale
  env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_ACCESSIBILITY "${russian_locale[@]}" \
    "${launcher[@]}" "$PESKOLIN" "$@" >"$scratch/peskolin.log" 2>&1 &
  app_pid=$!
}

# wait_window TITLE [TIMEOUT_MS]: the program's mapped top-level window
# titled exactly TITLE (15 s by default); sets window.
wait_window() {
  local status=0
  window=$("$XHELPER" wait-name "$app_pid" "$1" "${2:-15000}") || status=$?
  case "$status" in
    0) ;;
    3) fail "the program exited before showing '$1'" ;;
    *) fail "no window titled '$1'" ;;
  esac
}

# Accessibility switched on as a screen reader switches it on, by the
# accessibility bus's IsEnabled property: start_peskolin then leaves Qt's
# bridge to follow the bus. Starts the buses first if they are not there yet.
accessibility_enabled_on_bus=""
enable_accessibility_on_bus() {
  start_accessibility_bus
  timeout 15 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null || fail "could not switch accessibility on at the bus"
  accessibility_enabled_on_bus=yes
}

# The program on the X server with its bridge to the accessibility bus on
# (whether or not a screen reader has announced itself, unless
# enable_accessibility_on_bus came first), its main window active (as its
# accessible says) and the AT-SPI locator ready; sets main_window. Starts the
# buses first if they are not there yet. For a second program in the same
# test, launch_peskolin.
start_peskolin() {
  start_accessibility_bus
  if [ -n "$accessibility_enabled_on_bus" ]; then
    launch_peskolin
  else
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 launch_peskolin
  fi
  wait_window "$main_title"
  main_window=$window
  # Give the keyboard to the window, as a window manager would on mapping,
  # unless there is one to do it.
  [ -n "$window_manager" ] ||
    timeout 10 xdotool windowfocus --sync "$main_window" || fail "could not focus the main window"
  start_locator
  until_true 15 "the main window did not become active" ask_locator active "$main_title"
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# wait_exit [SECONDS]: waits for the program to exit (15 s by default); sets
# exit_code.
wait_exit() {
  until_true "${1:-15}" "the program had not exited after ${1:-15} s" program_ended
  exit_code=0
  wait "$app_pid" || exit_code=$?
  app_pid=""
}

prop() {  # prop WINDOW KEY: one of the X helper's props
  "$XHELPER" props "$1" | sed -n "s/^$2=//p"
}

# x_property WINDOW PROPERTY: the value after "=", as xprop prints it in the
# program's own UTF-8 locale (in "C" it prints a UTF-8 title as octal escapes).
x_property() {
  bring_russian_locale
  env "${russian_locale[@]}" xprop -id "$1" -notype "$2" | sed -n "s/^$2 = //p"
}

# The AT-SPI locator, for the rest of the test: requests and answers through
# two pipes, open in this shell and so in every subshell of it, command
# substitutions included.
start_locator() {
  mkfifo "$scratch/locator-requests" "$scratch/locator-answers"
  "$ATSPI_PYTHON" "$accessibility_dir/atspi_locate.py" <"$scratch/locator-requests" \
    >"$scratch/locator-answers" 2>"$scratch/locator.log" &
  locator_pid=$!
  started+=("$locator_pid")
  exec {locator_in}>"$scratch/locator-requests" {locator_out}<"$scratch/locator-answers"
}

# ask_locator REQUEST...: asks the locator (see atspi_locate.py); on "ok" sets
# located to the rest of the answer and extents=(X Y WIDTH HEIGHT) in screen
# coordinates, on "error" sets locator_refusal to its reason and returns 1;
# fails the test when the locator does not answer within $locator_seconds.
locator_seconds=20
ask_locator() {
  local request answer
  request=$(IFS=$'\t'; printf '%s' "$*")
  kill -0 "$locator_pid" 2>/dev/null && printf '%s\n' "$request" >&"$locator_in" 2>/dev/null ||
    fail "the AT-SPI locator has gone (asked for: $*)"
  IFS= read -r -t "$locator_seconds" answer <&"$locator_out" || fail "no answer from the AT-SPI locator (asked for: $*)"
  case "$answer" in
    ok$'\t'*) located=${answer#ok$'\t'}; IFS=$'\t' read -r -a extents <<<"$located" ;;
    error$'\t'*) locator_refusal=${answer#error$'\t'}; return 1 ;;
    *) fail "AT-SPI locator: $answer" ;;
  esac
}

# locate REQUEST...: ask_locator until what it asks for is there (a control
# an earlier click shows may not be showing yet); the test fails, with the
# locator's last reason, when it is not there within $state_seconds.
state_seconds=10
locate() {
  local deadline=$(($(now_us) + state_seconds * 1000000))
  until ask_locator "$@"; do
    [ "$(now_us)" -lt "$deadline" ] || fail "AT-SPI, for $state_seconds s: $locator_refusal"
    sleep 0.05
  done
}

# field_text NAME: what the main window's field named NAME holds, over AT-SPI.
field_text() {
  locate contents "$main_title" "$1"
  printf '%s' "$located"
}

# expect_field WHAT NAME EXPECTED: waits until the main window's field named
# NAME holds EXPECTED ($state_seconds at most), or fails with what it held.
expect_field() {
  local deadline=$(($(now_us) + state_seconds * 1000000)) shown
  while :; do
    shown=$(field_text "$2")
    [ "$shown" != "$3" ] || break
    [ "$(now_us)" -lt "$deadline" ] ||
      fail "$1: '$2' still holds '$shown' after $state_seconds s, never '$3'"
    sleep 0.05
  done
  echo "ok: $1 = '$3'"
}

# click_extents: a real pointer motion to the middle of $extents, and a click.
click_extents() {
  xdotool mousemove "$((extents[0] + extents[2] / 2))" "$((extents[1] + extents[3] / 2))" click 1
}

# click NAME: the main window's showing button, field or check box with the
# accessible name NAME (what a screen reader says), clicked with the pointer.
# The program takes the X server's input in the order it was sent, so what
# follows needs no pause; what reads a state back waits for it.
click() {
  locate control "$main_title" "$1"
  click_extents
}

# click_until_focused NAME: clicks the main window's field named NAME, which
# must not have the keyboard focus yet, until it has it (10 s at most): proof
# that the window takes the pointer's clicks. A window manager may hold them
# back for a moment after it has mapped and focused the window (mutter 48
# drops those of the first quarter of a second after a restore).
click_until_focused() {
  ask_locator focused "$main_title" "$1" && fail "'$1' had the focus before the click"
  local clicks=0 polls
  while :; do
    locate control "$main_title" "$1"
    click_extents
    for polls in 1 2 3 4 5; do
      ask_locator focused "$main_title" "$1" && return 0
      sleep 0.1
    done
    clicks=$((clicks + 1))
    [ "$clicks" -lt 15 ] || fail "'$1' did not take the focus from $clicks clicks: $locator_refusal"
  done
}

# click_until_window NAME TITLE: clicks the main window's control named NAME
# until the program shows a window titled TITLE (5 clicks, 3 s each at most),
# and sets window to it. Under mutter 48 a click can still be lost right
# after the window took the keyboard focus; a second window cannot open
# from a repeated click, since nothing behind an open message takes input.
click_until_window() {
  local clicks=0 status
  while :; do
    click "$1"
    status=0
    window=$("$XHELPER" wait-name "$app_pid" "$2" 3000) || status=$?
    [ "$status" -eq 0 ] && return 0
    [ "$status" -eq 3 ] && fail "the program exited before showing '$2'"
    clicks=$((clicks + 1))
    [ "$clicks" -lt 5 ] || fail "no window titled '$2' after $clicks clicks on '$1'"
  done
}

type_text() {  # type_text TEXT: real key events into the focused control
  printf '%s' "$1" | xdotool type --delay 30 --file -
}

key() {
  xdotool key --delay 30 "$@"
}

# The clipboard's text, as another program sees it; fails when nobody holds
# the clipboard.
clipboard() {
  timeout 5 xclip -o -selection clipboard 2>/dev/null
}
clipboard_holds() { [ "$(clipboard)" = "$1" ]; }
clipboard_empty() { ! clipboard >/dev/null; }

# offer_clipboard TEXT: another program holds TEXT (not empty) on the
# clipboard until the next copy or withdraw_clipboard; returns once the
# clipboard gives it. Withdraw only after the paste has landed.
offer_clipboard() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  clipboard_pid=$!
  until_true 10 "the clipboard did not take '$1'" clipboard_holds "$1"
}
withdraw_clipboard() {
  [ -n "${clipboard_pid:-}" ] || return 0
  kill "$clipboard_pid" 2>/dev/null || true
  wait "$clipboard_pid" 2>/dev/null || true
  clipboard_pid=""
}

# Nobody holds the clipboard, so a copy shows when it lands.
clear_clipboard() {
  offer_clipboard "nothing"
  withdraw_clipboard
  until_true 10 "the clipboard still holds a text" clipboard_empty
}

# expect_copied WHAT TEXT: the clipboard comes to hold TEXT, from a copy.
expect_copied() {
  until_true "$state_seconds" "$1: the clipboard holds '$(clipboard)', never '$2'" clipboard_holds "$2"
  echo "ok: $1 = '$2'"
}

# The worst case of a^b (no shortcut applies, about two seconds) and its
# result as the plain loop gives it (the engine's case table holds it too).
worst_power_a="0,99999976158142"
worst_power_b="2147483647"
worst_power_result="4,37721655904018174E-0223"

# The engineering block shown and the worst-case operands entered: A pasted,
# B typed; returns once both fields hold them.
enter_worst_power() {
  click "инженерный режим"
  offer_clipboard "$worst_power_a"
  click "число A"
  key shift+Insert
  expect_field "A pasted" "число A" "$worst_power_a"
  withdraw_clipboard
  click "число B"
  type_text "$worst_power_b"
  expect_field "B typed" "число B" "$worst_power_b"
}

# Proof that an operation is under way: its progress bar shows in the result
# field, over AT-SPI.
progress_shown() { ask_locator progress "$main_title" "ход вычисления"; }
progress_gone() { ! progress_shown; }

# Waits for a message window ($message_title) to be active, copies its text
# with the keyboard into $message_text, then presses Enter on it and waits
# until it has gone and the main window is active again.
read_and_dismiss_message() {
  local dialog
  wait_window "$message_title" 10000
  dialog=$window
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  until_true "$state_seconds" "the message window did not become active" ask_locator active "$message_title"
  # Click into the text (found by AT-SPI), select it all, copy it; Enter
  # still reaches OK.
  clear_clipboard
  locate text "$message_title"
  click_extents
  key ctrl+a ctrl+c
  until_true "$state_seconds" "the message's text never reached the clipboard" clipboard
  message_text=$(clipboard)
  key Return
  until_true 10 "the message window did not close on Enter" window_gone "$dialog"
  until_true "$state_seconds" "the main window did not become active again after the message" \
    ask_locator active "$main_title"
}

window_gone() {  # window_gone WINDOW: no longer a mapped top-level window of the program
  ! "$XHELPER" list "$app_pid" | grep -q "^$1"$'\t'
}

# GNOME's window manager on the X server, which derives the actions it
# allows from the window's hints. Starts the session bus it needs if it is
# not there yet.
start_mutter() {
  start_session_bus
  mutter --x11 --replace --sm-disable >"$scratch/mutter.log" 2>&1 &
  started+=($!)
  window_manager=mutter
  until_true 20 "mutter did not take the screen" \
    sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# openbox on the X server: a window manager that frames windows without
# keeping them on the screen itself.
start_openbox() {
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  started+=($!)
  window_manager=openbox
  until_true 20 "openbox did not take the screen" \
    sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# A headless Wayland compositor on a socket of its own.
start_weston() {
  weston --backend=headless-backend.so --socket=peskolin-wayland --idle-time=0 \
    >"$scratch/weston.log" 2>&1 &
  started+=($!)
  until_true 20 "weston did not start" test -S "$XDG_RUNTIME_DIR/peskolin-wayland"
  export WAYLAND_DISPLAY=peskolin-wayland
}

# GNOME's compositor as a Wayland display server with a virtual monitor and
# no X11; it logs every change of the keyboard focus. Starts the session bus
# it needs if it is not there yet.
start_mutter_wayland() {
  start_session_bus
  MUTTER_DEBUG=focus mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
    --wayland-display=peskolin-mutter >"$scratch/mutter-wayland.log" 2>&1 &
  started+=($!)
  until_true 20 "mutter did not start" test -S "$XDG_RUNTIME_DIR/peskolin-mutter"
  export WAYLAND_DISPLAY=peskolin-mutter
}

# On the Wayland compositor started before, with no X display: starts the
# program with Qt's bridge to the accessibility bus, lets
# tests/accessibility/wayland_client.py press "Справка", the message's "OK" and
# "Закрыть", and checks the exit code. Starts the buses first if they are
# not there yet.
run_on_wayland_over_atspi() {
  start_accessibility_bus
  local display=${DISPLAY-}
  unset DISPLAY
  # Under AddressSanitizer: Mesa's EGL, which Qt's Wayland platform starts,
  # keeps allocations for the life of the process in a driver it unloads at
  # exit; only a full unwind of each allocation names libEGL_mesa, which the
  # leak suppressions list.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_SESSION_TYPE=wayland launch_peskolin
  [ -z "$display" ] || export DISPLAY="$display"
  until_true 15 "the program did not start on Wayland" grep -q "libqwayland" "/proc/$app_pid/maps"
  echo "ok: running on Wayland"
  timeout 120 "$ATSPI_PYTHON" "$accessibility_dir/wayland_client.py" ||
    fail "the AT-SPI client found faults (see above)"
  wait_exit
  expect "exit code after 'Закрыть' on Wayland" "$exit_code" 0
}
