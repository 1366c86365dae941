#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the real program in a private Xvfb: the time from exec to the
# first painted main window (seen from outside, by polling the window's
# pixels every millisecond), and the resident memory once it is up. Prints
# every run and the median of each.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build/release, 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-15}
peskolin=$build/app/peskolin
xhelper=$build/tests/smoke/peskolin-xhelper
[ -x "$peskolin" ] && [ -x "$xhelper" ] || {
  echo "build peskolin and peskolin-xhelper in $build first" >&2
  exit 2
}

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$scratch/ms"
: >"$scratch/rss"
for run in $(seq "$runs"); do
  "$xhelper" wait-painted "ПЕСКОЛИН v2.0" 20000 >"$scratch/painted" &
  watcher=$!
  sleep 0.2  # the watcher is connected and polling
  start=$(date +%s%N)
  env -u QT_QPA_PLATFORM LANG=ru_RU.UTF-8 XDG_RUNTIME_DIR="$scratch" "$peskolin" 2>/dev/null &
  app_pid=$!
  wait "$watcher"
  read -r window painted <"$scratch/painted"
  sleep 0.3  # let start-up settle before reading the memory
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")
  ms=$(awk -v a="$start" -v b="$painted" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
  echo "run $run: first paint after $ms ms, resident $((rss / 1024)) MiB ($rss KiB)"
  echo "$ms" >>"$scratch/ms"
  echo "$rss" >>"$scratch/rss"
  "$xhelper" close "$window"
  wait "$app_pid" || { echo "exit code $? on close" >&2; exit 1; }
  app_pid=""
done
echo "median of $runs runs: first paint $(median <"$scratch/ms") ms, resident $(median <"$scratch/rss") KiB"
