# Shared by the desktop tests: the program on a private X server (Xvfb),
# under a real window manager (mutter) or beside a Wayland compositor
# (weston, headless), each started by the test on a free display or socket
# and stopped by it. Source it; every wait has a deadline, and the EXIT trap
# stops what was started, by process id, last started first.
#
# Environment: PESKOLIN (the program), WM_REQUEST (tests/desktop/wm_request).
#
# A script that sets needs_session_bus=1 before sourcing runs again inside
# a private session bus (dbus-run-session), which ends with it; everything
# the bus starts on demand (the accessibility bus) keeps its sockets in the
# private runtime directory.
set -euo pipefail
: "${PESKOLIN:?the peskolin binary}"

if [ "${needs_session_bus:-0}" = 1 ] && [ -z "${PESKOLIN_PRIVATE_BUS:-}" ]; then
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  status=0
  PESKOLIN_PRIVATE_BUS=1 XDG_RUNTIME_DIR="$runtime" \
    dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

scratch=$(mktemp -d)
# A runtime directory of our own: the compositor's socket goes there, and
# nothing of the caller's session is touched.
if [ -z "${PESKOLIN_PRIVATE_BUS:-}" ]; then
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
unset WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS
started=()  # process ids, in the order started
app_pid=""

stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  started=()
}

on_exit() {
  local status=$?
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  stop_started
  if [ "$status" -ne 0 ]; then
    for log in "$scratch"/*.log; do
      [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 30 "$log"; } >&2
    done
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap on_exit EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  echo "ok: $1 = '$3'"
}

# until_true SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it
# succeeds, or fails the test with WHAT.
until_true() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 20))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "$what"
    sleep 0.05
  done
}

# A private X server; it picks a free display number itself.
start_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  started+=($!)
  until_true 10 "Xvfb did not start" test -s "$scratch/display"
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# GNOME's window manager on that server, which derives the actions it
# allows from the window's hints. Needs a session bus (dbus-run-session).
start_mutter() {
  mutter --x11 --replace --sm-disable >"$scratch/mutter.log" 2>&1 &
  started+=($!)
  until_true 20 "mutter did not take the screen" \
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
# no X11; it logs every change of the keyboard focus.
start_mutter_wayland() {
  MUTTER_DEBUG=focus mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
    --wayland-display=peskolin-mutter >"$scratch/mutter-wayland.log" 2>&1 &
  started+=($!)
  until_true 20 "mutter did not start" test -S "$XDG_RUNTIME_DIR/peskolin-mutter"
  export WAYLAND_DISPLAY=peskolin-mutter
}

# On Wayland, with no X display: starts the program with Qt's bridge to the
# accessibility bus, lets wayland_client.py press "Справка", the message's
# "OK" and "Закрыть", and checks the exit code. Needs the session bus.
run_on_wayland_over_atspi() {
  : "${ATSPI_PYTHON:?a python3 with gi and Atspi 2.0}"
  : "${ATSPI_CLIENT_DIR:?the directory of atspi_client.py}"
  local reply
  # Asking for the accessibility bus's address starts it.
  reply=$(timeout 15 dbus-send --session --print-reply=literal --reply-timeout=10000 \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>&1) ||
    fail "the accessibility bus did not start: $reply"
  local display=${DISPLAY-}
  unset DISPLAY
  # Under AddressSanitizer: Mesa's EGL, which Qt's Wayland platform starts,
  # keeps allocations for the life of the process in a driver it unloads at
  # exit; only a full unwind of each allocation names libEGL_mesa, which the
  # leak suppressions list.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_SESSION_TYPE=wayland start_peskolin
  [ -z "$display" ] || export DISPLAY="$display"
  until_true 15 "the program did not start on Wayland" grep -q "libqwayland" "/proc/$app_pid/maps"
  echo "ok: running on Wayland"
  timeout 120 "$ATSPI_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/wayland_client.py" ||
    fail "the AT-SPI client found faults (see above)"
  wait_exit
  expect "exit code after 'Закрыть' on Wayland" "$exit_code" 0
}

# start_peskolin [ARGUMENT...]: the program in the Russian locale with no
# platform chosen for it, in the background; sets app_pid.
start_peskolin() {
  env -u LC_ALL -u LC_NUMERIC -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR LANG=ru_RU.UTF-8 \
    "$PESKOLIN" "$@" >"$scratch/peskolin.log" 2>&1 &
  app_pid=$!
}

# The X window of the program titled exactly TITLE; sets window.
wait_window() {  # wait_window TITLE
  local title=$1 tries=300
  window=""
  until [ -n "$window" ]; do
    for candidate in $(xdotool search --pid "$app_pid" --onlyvisible --name . 2>/dev/null); do
      [ "$(xprop -id "$candidate" -notype _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME = \"$title\"" ] &&
        window=$candidate && break
    done
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program exited before showing '$title'"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "no window titled '$title'"
    sleep 0.05
  done
}

# Waits up to 15 s for the program to end; sets exit_code.
wait_exit() {
  local tries=300
  while kill -0 "$app_pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the program did not exit"
    sleep 0.05
  done
  exit_code=0
  wait "$app_pid" || exit_code=$?
  app_pid=""
}

prop() {  # prop WINDOW PROPERTY: the value after "=", as xprop prints it
  xprop -id "$1" -notype "$2" | sed -n "s/^$2 = //p"
}
