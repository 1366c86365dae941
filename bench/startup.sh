#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the real program next to two yardsticks: a bare Qt window
# (bench/bare_window.cpp: three line edits and thirty buttons, nothing else)
# and the calculator's own 33 controls built the plain way
# (bench/plain_window.cpp), in a private Xvfb with openbox managing the
# windows and a Russian locale, at each of the scale factors given
# (QT_SCALE_FACTOR, all three alike). Each round starts all three, in an
# order that turns from round to round, and measures each start up to its
# first painted window (seen from outside, by polling the window's pixels
# every millisecond):
#
#   by default, the time from exec to that paint and the resident memory
#   once it is up;
#   with --instructions, the instructions the program ran until then, under
#   callgrind (valgrind): slow, but the same on a loaded machine, where the
#   times are not.
#
# Prints every start, then per scale factor the medians and the medians of
# the paired figures: the calculator over the bare window, the plain window
# over the bare one, the calculator over the plain window, and the
# calculator's resident memory minus the bare window's; at the end one line
# per scale factor.
#
#   bench/startup.sh [--instructions] [BUILD_DIR] [ROUNDS] [SCALES]
#       (defaults: build/release, 15 rounds (3 with --instructions), "1 1.5 2")
set -euo pipefail
measure=time
if [ "${1:-}" = --instructions ]; then
  measure=instructions
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
if [ "$measure" = time ]; then rounds=${2:-15}; else rounds=${2:-3}; fi
scales=${3:-1 1.5 2}
peskolin=$build/app/peskolin
bare=$build/bench/peskolin-bare-window
plain=$build/bench/peskolin-plain-window
xhelper=$build/tests/smoke/peskolin-xhelper
product_table=$build/tests/smoke/peskolin-product-table
for program in "$peskolin" "$bare" "$plain" "$xhelper" "$product_table"; do
  [ -x "$program" ] || { echo "no $program: build the release tree first (make bench)" >&2; exit 2; }
done
caption=$("$product_table" caption)
command -v openbox >/dev/null || { echo "openbox is missing (tools/install-deps.sh)" >&2; exit 2; }
[ "$measure" = time ] || command -v callgrind_control >/dev/null ||
  { echo "valgrind is missing (tools/install-deps.sh test)" >&2; exit 2; }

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

# Large enough for the window at twice its size wherever it stands.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp -noreset \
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

names=(peskolin plain bare)
declare -A titles=([peskolin]="$caption" [plain]="plain window" [bare]="bare window")
declare -A programs=([peskolin]="$peskolin" [plain]="$plain" [bare]="$bare")

# start NAME: one start; appends "figure rss_kib" to $scratch/NAME, the
# figure in ms or in millions of instructions.
start() {
  local name=$1 window painted begin figure rss runner=()
  "$xhelper" wait-painted "${titles[$name]}" 120000 >"$scratch/painted" &
  local watcher=$!
  sleep 0.2  # the watcher is connected and polling
  [ "$measure" = time ] ||
    runner=(valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.%p" --log-file="$scratch/valgrind.log")
  begin=$(date +%s%N)
  env -u QT_QPA_PLATFORM QT_SCALE_FACTOR="$scale" LANG=ru_RU.UTF-8 LANGUAGE=ru \
    "${runner[@]}" "${programs[$name]}" 2>/dev/null &
  app_pid=$!
  wait "$watcher" || { echo "$name: no painted window \"${titles[$name]}\"" >&2; exit 1; }
  read -r window painted <"$scratch/painted"
  if [ "$measure" = time ]; then
    sleep 0.3  # let start-up settle before reading the memory
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")
    figure=$(awk -v a="$begin" -v b="$painted" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    printf '  %-9s first paint after %6s ms, resident %6d KiB\n' "$name" "$figure" "$rss"
  else
    # The count so far, written out while the program idles after its paint.
    callgrind_control --dump=painted "$app_pid" >/dev/null 2>&1
    rss=0
    figure=$(awk '/^summary:/ { printf "%.2f", $2 / 1e6 }' "$scratch/callgrind.$app_pid.1")
    printf '  %-9s first paint after %8s million instructions\n' "$name" "$figure"
  fi
  echo "$figure $rss" >>"$scratch/$name"
  "$xhelper" close "$window"
  wait "$app_pid" || { echo "$name: exit code $? on close" >&2; exit 1; }
  app_pid=""
  rm -f "$scratch"/callgrind.*
}

# paired A B: the median over the rounds of A's figure over B's.
paired() { paste "$scratch/$1" "$scratch/$2" | awk '{ printf "%.4f\n", $1 / $3 }' | median; }

unit=ms
[ "$measure" = time ] || unit="million instructions"
: >"$scratch/summary"
for scale in $scales; do
  echo "at QT_SCALE_FACTOR=$scale:"
  for name in "${names[@]}"; do : >"$scratch/$name"; done
  for round in $(seq "$rounds"); do
    echo " round $round"
    for i in 0 1 2; do start "${names[(round + i) % 3]}"; done
  done
  declare -A figure=()
  for name in "${names[@]}"; do figure[$name]=$(awk '{ print $1 }' "$scratch/$name" | median); done
  extra=$(paste "$scratch/peskolin" "$scratch/bare" | awk '{ print $2 - $4 }' | median)
  echo " median of $rounds rounds, first paint after ($unit):"
  echo "  peskolin ${figure[peskolin]}, plain ${figure[plain]}, bare ${figure[bare]}"
  ratios="$(paired peskolin bare) $(paired plain bare) $(paired peskolin plain)"
  read -r over_bare plain_over_bare over_plain <<<"$ratios"
  printf '  paired: peskolin %.3f x bare, plain %.3f x bare, peskolin %.3f x plain\n' \
    "$over_bare" "$plain_over_bare" "$over_plain"
  [ "$measure" = instructions ] ||
    awk -v d="$extra" 'BEGIN { printf "  resident: peskolin %+d KiB (%+.2f MiB) over bare\n", d, d / 1024 }'
  awk -v s="$scale" -v p="${figure[peskolin]}" -v l="${figure[plain]}" -v b="${figure[bare]}" \
    -v r="$over_bare" -v q="$plain_over_bare" -v t="$over_plain" -v d="$extra" -v m="$measure" 'BEGIN {
      printf "  %-5s %9.1f %9.1f %9.1f %8.3f %8.3f %8.3f", s, p, l, b, r, q, t
      if (m == "time") printf " %+9.2f", d / 1024
      printf "\n" }' >>"$scratch/summary"
done
echo "medians of $rounds rounds, first paint after ($unit); paired ratios:"
if [ "$measure" = time ]; then
  echo "  scale  peskolin     plain      bare  pes/bare plain/bare pes/plain  resident (MiB over bare)"
else
  echo "  scale  peskolin     plain      bare  pes/bare plain/bare pes/plain"
fi
cat "$scratch/summary"
