#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed calculator on a private X server and checks that its
# window's WM_CLASS class is the StartupWMClass of the installed desktop
# entry: that is how a desktop ties the running window, and its taskbar
# entry, to the menu entry and its icon.
#
#   wm_class_test.sh <install prefix>
set -euo pipefail
prefix=$1
entry=$prefix/share/applications/peskolin.desktop
want=$(sed -n 's/^StartupWMClass=//p' "$entry")
program=$prefix/bin/$(sed -n 's/^Exec=//p' "$entry")
[[ -n "$want" ]] || { echo "FAIL: $entry has no StartupWMClass" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display itself, so tests running in
# parallel never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
# Wait for the window, but give up at once if the program has ended.
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "FAIL: no window of $program appeared" >&2
  cat "$work/app.log" >&2
  exit 1
fi

# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS)
class=$(sed -n 's/.*", "\(.*\)"$/\1/p' <<<"$wm_class")
echo "window $window: $wm_class"
if [[ "$class" != "$want" ]]; then
  echo "FAIL: the window's class is '$class', StartupWMClass is '$want'" >&2
  exit 1
fi
