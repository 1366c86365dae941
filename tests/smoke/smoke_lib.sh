# Shared by the smoke tests: a private Xvfb on a free display, the program
# under test, and cleanup whatever happens. Source it, then call start_x and
# start_peskolin. Every wait has a deadline; the EXIT trap stops what we
# started (by its process id) and removes the scratch directory.
set -euo pipefail

: "${PESKOLIN:?the peskolin binary}"
: "${XHELPER:?the peskolin-xhelper binary}"
: "${ARTIFACTS:?a directory for screenshots}"

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
mkdir -p "$ARTIFACTS"

cleanup() {
  local status=$?
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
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
    [ "$waited" -lt 200 ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; fail "Xvfb exited"; }
  done
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# The program in the Russian locale (its separator ","), with Qt's
# platform plugin for X, nothing from the caller's desktop session.
start_peskolin() {
  env -u LC_ALL -u LC_NUMERIC -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR \
    LANG=ru_RU.UTF-8 XDG_RUNTIME_DIR="$scratch" QT_ACCESSIBILITY=0 \
    "$PESKOLIN" >"$scratch/peskolin.log" 2>&1 &
  app_pid=$!
  main_window=$("$XHELPER" wait-name "$app_pid" "ПЕСКОЛИН v2.0" 15000) ||
    fail "the main window did not appear"
  # Give the keyboard to the window, as a window manager would on mapping.
  xdotool windowfocus --sync "$main_window"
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
