# Shared by the smoke tests and the accessibility test: a private Xvfb on a
# free display, a private session bus with its own accessibility bus
# (at-spi2-core), the program under test with Qt's bridge to that bus, and
# cleanup whatever happens. Source it, then call start_x and start_peskolin.
# Every wait has a deadline; the EXIT trap stops what we started (by its
# process id or process group) and removes the scratch directory.
#
# Controls are found the way a screen reader finds them, by accessible name
# over AT-SPI (tests/accessibility/atspi_locate.py), and clicked where the
# toolkit says they are, with real X events.
#
# Environment: PESKOLIN, XHELPER (the smoke tests' X helper), ARTIFACTS (a
# directory for screenshots) and ATSPI_PYTHON (a python3 that has the GObject
# bindings of libatspi; Debian's own by default).
set -euo pipefail

: "${PESKOLIN:?the peskolin binary}"
: "${XHELPER:?the peskolin-xhelper binary}"
: "${ARTIFACTS:?a directory for screenshots}"
: "${ATSPI_PYTHON:=/usr/bin/python3}"

smoke_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
accessibility_dir=$(cd "$smoke_lib_dir/../accessibility" && pwd)

# Nothing from the caller's desktop session; the python clients leave no
# compiled files in the source tree.
unset DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
export PYTHONDONTWRITEBYTECODE=1

# The titles of the main window and of the message windows.
main_title="ПЕСКОЛИН v2.0"
message_title="ПЕСКОЛИН"

scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch"
xvfb_pid=""
app_pid=""
bus_group=""
locator_pid=""
mkdir -p "$ARTIFACTS"

# The session bus daemon leads a process group of its own, and everything it
# starts on demand (the accessibility bus launcher, the accessibility bus,
# the registry) stays in that group: stopping the group stops all of them.
stop_buses() {
  [ -n "$bus_group" ] || return 0
  kill -TERM -- "-$bus_group" 2>/dev/null || true
  local waited=0
  while kill -0 -- "-$bus_group" 2>/dev/null && [ "$waited" -lt 60 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  kill -KILL -- "-$bus_group" 2>/dev/null || true
  bus_group=""
}

cleanup() {
  local status=$?
  set +e
  # The program first, while its buses are still there to let it go quietly.
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
  [ -n "$locator_pid" ] && kill "$locator_pid" 2>/dev/null
  [ -n "$locator_pid" ] && wait "$locator_pid" 2>/dev/null
  stop_buses
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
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

# A private X server at 96 dpi; the server picks a free display number.
start_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local waited=0
  until [ -s "$scratch/display" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || fail "Xvfb did not start"
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited"
  done
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# A private session bus on a socket in the scratch directory.
start_session_bus() {
  setsid dbus-daemon --session --nofork --nosyslog --address="unix:path=$scratch/session-bus" \
    --print-address=4 --print-pid=5 4>"$scratch/bus-address" 5>"$scratch/bus-pid" \
    >"$scratch/dbus.log" 2>&1 &
  local waited=0
  until [ -s "$scratch/bus-address" ] && [ -s "$scratch/bus-pid" ]; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || fail "the session bus did not start"
  done
  local pid group
  pid=$(head -n1 "$scratch/bus-pid")
  group=$(ps -o pgid= -p "$pid" | tr -d ' ')
  # Only ever stop a group of our own making, never the one we run in.
  [ -n "$group" ] && [ "$group" = "$pid" ] && [ "$group" != "$(ps -o pgid= -p $$ | tr -d ' ')" ] ||
    { kill "$pid" 2>/dev/null; fail "the session bus did not get a process group of its own"; }
  bus_group=$group
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/bus-address")
}

# The accessibility bus, started through the session bus as a desktop session
# would: asking org.a11y.Bus for its address launches at-spi-bus-launcher,
# which starts the bus; the registry starts when the first client arrives.
start_accessibility_bus() {
  local reply
  reply=$(timeout 15 dbus-send --session --print-reply=literal --reply-timeout=10000 \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>&1) ||
    fail "the accessibility bus did not start: $reply"
  case "$reply" in
    *unix:*) echo "ok: accessibility bus at ${reply##* }" ;;
    *) fail "the accessibility bus has no address: $reply" ;;
  esac
}

# The program in the Russian locale (its separator ","), with Qt's platform
# plugin for X and its bridge to the accessibility bus on whether or not a
# screen reader has announced itself; nothing from the caller's desktop
# session. Starts the buses first if they are not there yet.
start_peskolin() {
  [ -n "$bus_group" ] || { start_session_bus; start_accessibility_bus; }
  env -u LC_ALL -u LC_NUMERIC -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_ACCESSIBILITY \
    LANG=ru_RU.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$PESKOLIN" >"$scratch/peskolin.log" 2>&1 &
  app_pid=$!
  main_window=$("$XHELPER" wait-name "$app_pid" "$main_title" 15000) ||
    fail "the main window did not appear"
  # Give the keyboard to the window, as a window manager would on mapping.
  timeout 10 xdotool windowfocus --sync "$main_window" || fail "could not focus the main window"
  start_locator
  sleep 0.3
}

# Waits up to 15 s for the program to exit; sets exit_code.
wait_exit() {
  local waited=0
  while kill -0 "$app_pid" 2>/dev/null; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "the program did not exit"
  done
  exit_code=0
  wait "$app_pid" || exit_code=$?
  app_pid=""
}

prop() {  # prop WINDOW KEY
  "$XHELPER" props "$1" | sed -n "s/^$2=//p"
}

# The AT-SPI locator, for the rest of the test: requests and answers through
# two pipes, open in this shell and so in every subshell of it, command
# substitutions included.
start_locator() {
  mkfifo "$scratch/locator-requests" "$scratch/locator-answers"
  "$ATSPI_PYTHON" "$accessibility_dir/atspi_locate.py" <"$scratch/locator-requests" \
    >"$scratch/locator-answers" 2>"$scratch/locator.log" &
  locator_pid=$!
  exec {locator_in}>"$scratch/locator-requests" {locator_out}<"$scratch/locator-answers"
}

# locate REQUEST...: asks the locator (see atspi_locate.py) and sets
# extents=(X Y WIDTH HEIGHT) in screen coordinates; fails the test with the
# locator's reason otherwise.
locate() {
  local request answer
  request=$(IFS=$'\t'; printf '%s' "$*")
  kill -0 "$locator_pid" 2>/dev/null && printf '%s\n' "$request" >&"$locator_in" 2>/dev/null ||
    fail "the AT-SPI locator has gone (asked for: $*)"
  IFS= read -r -t 20 answer <&"$locator_out" || fail "no answer from the AT-SPI locator (asked for: $*)"
  case "$answer" in
    ok$'\t'*) IFS=$'\t' read -r -a extents <<<"${answer#ok$'\t'}" ;;
    error$'\t'*) fail "AT-SPI: ${answer#error$'\t'}" ;;
    *) fail "AT-SPI locator: $answer" ;;
  esac
}

# click_extents: a real pointer motion to the middle of $extents, and a click.
click_extents() {
  xdotool mousemove "$((extents[0] + extents[2] / 2))" "$((extents[1] + extents[3] / 2))" click 1
  sleep 0.15
}

# click NAME: the main window's showing button, field or check box with the
# accessible name NAME (what a screen reader says), clicked with the pointer.
click() {
  locate control "$main_title" "$1"
  click_extents
}

type_text() {  # type_text TEXT: real key events into the focused control
  printf '%s' "$1" | xdotool type --delay 30 --file -
  sleep 0.15
}

key() {
  xdotool key --delay 30 "$@"
  sleep 0.15
}

# The clipboard's text, as another program sees it.
clipboard() {
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

# Offers TEXT on the clipboard from another program until the next copy.
offer_clipboard() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  clipboard_pid=$!
  sleep 0.2
}
withdraw_clipboard() {
  [ -n "${clipboard_pid:-}" ] && kill "$clipboard_pid" 2>/dev/null || true
  clipboard_pid=""
}

# The result field's text: selected and copied with the keyboard.
result_text() {
  click "результат"
  key ctrl+a ctrl+c
  clipboard
}

# Waits for a message window ($message_title), copies its text with the
# keyboard into $message_text, then presses Enter on it and waits until it
# has gone.
read_and_dismiss_message() {
  local dialog
  dialog=$("$XHELPER" wait-name "$app_pid" "$message_title" 10000) || fail "no message window"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.2
  # Click into the text (found by AT-SPI), select it all, copy it; Enter
  # still reaches OK.
  locate text "$message_title"
  click_extents
  key ctrl+a ctrl+c
  message_text=$(clipboard)
  key Return
  local waited=0
  while "$XHELPER" list "$app_pid" | grep -q "$(printf '%s' "$dialog")"; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 200 ] || fail "the message window did not close on Enter"
  done
  sleep 0.2
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  echo "ok: $1 = '$3'"
}
