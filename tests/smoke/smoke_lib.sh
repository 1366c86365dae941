# SPDX-License-Identifier: GPL-3.0-or-later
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

# Control centres in the window at 96 dpi (the stored layout, scale 1).
declare -A centre=(
  [Edit1]="112 48" [Edit2]="112 104" [Edit3]="112 160"
  [Button2]="240 52" [Button3]="272 52" [Button4]="304 52"
  [Button5]="240 76" [Button6]="272 76" [Button7]="304 76"
  [Button8]="240 100" [Button9]="272 100" [Button10]="304 100"
  [Button11]="240 124" [Button25]="288 124"
  [Button12]="352 52" [Button13]="352 76" [Button14]="352 100" [Button15]="352 124"
  [Button21]="396 100" [Button1]="416 124" [Button22]="272 160"
  [CheckBox1]="240 24" [Image1]="408 16" [Image2]="440 16"
)

click() {  # click CONTROL: a real pointer motion and button press
  local xy=(${centre[$1]})
  xdotool mousemove --window "$main_window" "${xy[0]}" "${xy[1]}" click 1
  sleep 0.15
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
  click Edit3
  key ctrl+a ctrl+c
  clipboard
}

# Waits for a message window (titled "ПЕСКОЛИН"), copies its text with the
# keyboard into $message_text, then presses Enter on it and waits until it
# has gone.
read_and_dismiss_message() {
  local dialog
  dialog=$("$XHELPER" wait-name "$app_pid" "ПЕСКОЛИН" 10000) || fail "no message window"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.2
  # Click into the text (right of the icon), select it all, copy it; Enter
  # still reaches OK.
  xdotool mousemove --window "$dialog" 70 20 click 1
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
