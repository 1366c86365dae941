#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the result field with the four widest results of their shapes
# (18 digits with a sign: a fraction, the smallest subnormal, the largest
# double, an integer), as the window draws them in each style the style test
# knows and this machine has, at 1x and 2x: build/screenshots/result-<style
# row>-<scale>x.png, in the design font (the window tests' font set-up).
# Each style is also the one QT_STYLE_OVERRIDE names, as a user sets it, so
# that the window starts in it too. Run after a build:
#   tools/result-field-screenshots.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/dev}")
shots=$root/build/screenshots
mkdir -p "$shots"
screen=$build/tests/ui/screens/1920x1080.json
rows=("Fusion, light|Fusion" "Fusion, dark|Fusion" "Windows, light|Windows" "Windows, dark|Windows"
      "Breeze, light|Breeze" "Breeze, dark|Breeze" "Adwaita|Adwaita" "Adwaita-Dark|Adwaita-Dark"
      "Adwaita-HighContrast|Adwaita-HighContrast" "Adwaita-HighContrastInverse|Adwaita-HighContrastInverse")
for row in "${rows[@]}"; do
  for scale in 1 2; do
    QT_QPA_PLATFORM="offscreen:configfile=$screen" QT_SCALE_FACTOR=$scale QT_STYLE_OVERRIDE=${row#*|} \
      FONTCONFIG_FILE=$build/tests/ui/fonts/design.conf \
      PESKOLIN_RESULT_SHOTS=$shots "$build/tests/ui/ui-tests" StyleTest "LongestResultsWhole:${row%|*}" \
      2>&1 | grep -E '^(SKIP|FAIL)' || true
  done
done
ls "$shots"/result-*.png
