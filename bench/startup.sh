#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the real program next to a bare Qt window (bench/bare_window.cpp:
# three line edits and thirty buttons, nothing else), in a private Xvfb with
# openbox managing the windows and a Russian locale. Each round starts both,
# in alternating order: the time from exec to the first painted window (seen
# from outside, by polling the window's pixels every millisecond) and the
# resident memory once it is up. Prints every run, the median of each, and
# the medians of the paired figures: the calculator's time over the bare
# window's, and its resident memory minus the bare window's.
#
#   bench/startup.sh [BUILD_DIR] [ROUNDS]     (defaults: build/release, 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
rounds=${2:-15}
peskolin=$build/app/peskolin
bare=$build/bench/peskolin-bare-window
xhelper=$build/tests/smoke/peskolin-xhelper
product_table=$build/tests/smoke/peskolin-product-table
for program in "$peskolin" "$bare" "$xhelper" "$product_table"; do
  [ -x "$program" ] || { echo "no $program: build the release tree first (make bench)" >&2; exit 2; }
done
caption=$("$product_table" caption)
command -v openbox >/dev/null || { echo "openbox is missing (tools/install-deps.sh)" >&2; exit 2; }

scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"
export XDG_RUNTIME_DIR=$scratch XDG_CONFIG_HOME=$scratch/config
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# start NAME TITLE PROGRAM: one start; appends "ms rss_kib" to $scratch/NAME.
start() {
  local name=$1 title=$2 program=$3 window painted begin ms rss
  "$xhelper" wait-painted "$title" 20000 >"$scratch/painted" &
  local watcher=$!
  sleep 0.2  # the watcher is connected and polling
  begin=$(date +%s%N)
  env -u QT_QPA_PLATFORM LANG=ru_RU.UTF-8 LANGUAGE=ru "$program" 2>/dev/null &
  app_pid=$!
  wait "$watcher" || { echo "$name: no painted window \"$title\"" >&2; exit 1; }
  read -r window painted <"$scratch/painted"
  sleep 0.3  # let start-up settle before reading the memory
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")
  ms=$(awk -v a="$begin" -v b="$painted" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
  printf '  %-9s first paint after %6s ms, resident %6d KiB\n' "$name" "$ms" "$rss"
  echo "$ms $rss" >>"$scratch/$name"
  "$xhelper" close "$window"
  wait "$app_pid" || { echo "$name: exit code $? on close" >&2; exit 1; }
  app_pid=""
}

: >"$scratch/peskolin"
: >"$scratch/bare"
for round in $(seq "$rounds"); do
  echo "round $round"
  if ((round % 2)); then
    start peskolin "$caption" "$peskolin"
    start bare "bare window" "$bare"
  else
    start bare "bare window" "$bare"
    start peskolin "$caption" "$peskolin"
  fi
done

paste "$scratch/peskolin" "$scratch/bare" >"$scratch/pairs"
ms_p=$(awk '{ print $1 }' "$scratch/peskolin" | median)
ms_b=$(awk '{ print $1 }' "$scratch/bare" | median)
rss_p=$(awk '{ print $2 }' "$scratch/peskolin" | median)
rss_b=$(awk '{ print $2 }' "$scratch/bare" | median)
ratio=$(awk '{ printf "%.4f\n", $1 / $3 }' "$scratch/pairs" | median)
extra=$(awk '{ print $2 - $4 }' "$scratch/pairs" | median)
echo "median of $rounds rounds:"
echo "  peskolin  first paint $ms_p ms, resident $rss_p KiB"
echo "  bare      first paint $ms_b ms, resident $rss_b KiB"
awk -v r="$ratio" -v d="$extra" 'BEGIN {
  printf "  paired: start-up %.3f x the bare window, resident %+d KiB (%+.2f MiB)\n", r, d, d / 1024 }'
