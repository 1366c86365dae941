#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Follows every name the installed desktop entry and software-centre entry
# give to something else, and checks it lands on an installed file of the
# right kind: the Exec program, the Icon in every hicolor size (each PNG
# exactly as large as its directory says, the SVG the very source the window
# icon is built from), the launchable desktop entry and the provided binary.
#
#   entry_references_test.sh <install prefix> <icon svg source>
set -euo pipefail
prefix=$1
icon_source=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

entry=$prefix/share/applications/peskolin.desktop
metainfo=$(echo "$prefix"/share/metainfo/*.metainfo.xml)
key() { sed -n "s/^$1=//p" "$entry"; }

exec_line=$(key Exec)
[[ "$exec_line" == peskolin ]] ||
  fail "Exec is '$exec_line'; the calculator takes no arguments and is 'peskolin'"
[[ -x "$prefix/bin/$exec_line" ]] || fail "Exec names $prefix/bin/$exec_line, not installed"

icon=$(key Icon)
hicolor=$prefix/share/icons/hicolor
[[ -f "$hicolor/scalable/apps/$icon.svg" ]] || fail "no scalable icon $icon.svg"
cmp -s "$hicolor/scalable/apps/$icon.svg" "$icon_source" ||
  fail "the scalable icon is not the window icon's source $icon_source"
for size in 16 22 24 32 48 64 128 256; do
  png=$hicolor/${size}x${size}/apps/$icon.png
  if [[ ! -f "$png" ]]; then fail "no $png"; continue; fi
  # PNG signature, then the IHDR chunk: width and height, 4 bytes big-endian.
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [[ "$signature" == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))
  height=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [[ $width == "$size" && $height == "$size" ]] ||
    fail "$png is ${width}x${height}, not ${size}x${size}"
done

launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ "$launchable" == "$(basename "$entry")" ]] ||
  fail "the metainfo launches '$launchable', the desktop entry is $(basename "$entry")"
binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
[[ "$binary" == "$exec_line" ]] || fail "the metainfo provides '$binary', Exec is '$exec_line'"

exit $status
