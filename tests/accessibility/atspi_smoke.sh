#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator as a screen reader sees it: the real binary in a private X
# server, on a private session bus with its own accessibility bus (Qt's
# AT-SPI bridge, at-spi2-core's bus launcher and registry), driven by a small
# AT-SPI client (atspi_client.py). Nothing of the caller's display or desktop
# session is used, so it runs headless and in parallel with the other tests.
#
# Environment: PESKOLIN, XHELPER, ARTIFACTS as for the smoke tests, and
# ATSPI_PYTHON, a python3 that has the GObject bindings of libatspi.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"
: "${ATSPI_PYTHON:?a python3 with gi and Atspi 2.0}"

# Nothing from the caller's desktop session.
unset DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
export XDG_RUNTIME_DIR="$scratch"

bus_group=""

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

atspi_cleanup() {
  local status=$?
  set +e
  # The program first, while its buses are still there to let it go quietly.
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
  app_pid=""
  stop_buses
  [ "$status" -eq 0 ] || for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 40 "$log"; } >&2
  done
  (exit "$status")
  cleanup
}
trap atspi_cleanup EXIT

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

# The program in the Russian locale, with Qt's bridge to the accessibility
# bus on whether or not a screen reader has announced itself.
start_accessible_peskolin() {
  env -u LC_ALL -u LC_NUMERIC -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_ACCESSIBILITY \
    LANG=ru_RU.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$PESKOLIN" >"$scratch/peskolin.log" 2>&1 &
  app_pid=$!
  main_window=$("$XHELPER" wait-name "$app_pid" "ПЕСКОЛИН v2.0" 15000) ||
    fail "the main window did not appear"
  timeout 10 xdotool windowfocus --sync "$main_window" || fail "could not focus the main window"
  sleep 0.3
}

start_x
start_session_bus
start_accessibility_bus
start_accessible_peskolin

timeout 120 "$ATSPI_PYTHON" "$here/atspi_client.py" "$main_window" "$ARTIFACTS/controls.tsv" ||
  fail "the AT-SPI client found faults (see above)"

# The client's last act was pressing the cross picture through its action.
wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
