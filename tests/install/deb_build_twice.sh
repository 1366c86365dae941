#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package twice from the source tree, as `make package`
# does (preset package, the files dated from the last commit), in two fresh
# build folders at different places and depths, and leaves the two packages
# as <scratch>/first.deb and <scratch>/second.deb for the package tests.
# Nothing is kept from an earlier run.
#
#   deb_build_twice.sh <source dir> <scratch dir>
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
SOURCE_DATE_EPOCH=$("$src/packaging/source-date-epoch.sh" "$src")
export SOURCE_DATE_EPOCH

build() {
  local dir=$1 log=$1.log
  mkdir -p "$(dirname "$dir")"
  if ! { cmake -S "$src" --preset package -B "$dir" &&
         cmake --build "$dir" -j 8 &&
         cmake --build "$dir" --target deb; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "FAIL: the package build in $dir failed (log: $log)" >&2
    exit 1
  fi
  local debs=("$dir"/peskolin_*.deb)
  [[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] ||
    { echo "FAIL: no single peskolin_*.deb in $dir" >&2; exit 1; }
  echo "${debs[0]}"
}

first=$(build "$scratch/first/build")
second=$(build "$scratch/elsewhere/deeper/build-2")
cp "$first" "$scratch/first.deb"
cp "$second" "$scratch/second.deb"
echo "built $(basename "$first") twice (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
