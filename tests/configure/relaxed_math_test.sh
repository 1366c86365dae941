#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configure refuses every relaxed-math flag with one line naming the flag and
# where it was found, and accepts the flags distributions build packages with.
# Usage: relaxed_math_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

configure() {
  rm -rf "$scratch/build"
  cmake -S "$source_dir" -B "$scratch/build" -DPESKOLIN_BUILD_GUI=OFF \
    -DPESKOLIN_BUILD_TESTS=OFF -DPESKOLIN_BUILD_BENCH=OFF "$@" >"$scratch/out" 2>&1
}

failed=0
# variable | its value | the flag the line must name
refused=(
  "CMAKE_CXX_FLAGS|-O2 -ffast-math|-ffast-math"
  "CMAKE_CXX_FLAGS|-Ofast|-Ofast"
  "CMAKE_CXX_FLAGS|-O2 -funsafe-math-optimizations -g|-funsafe-math-optimizations"
  "CMAKE_CXX_FLAGS|-fassociative-math|-fassociative-math"
  "CMAKE_CXX_FLAGS|-freciprocal-math|-freciprocal-math"
  "CMAKE_CXX_FLAGS|-ffinite-math-only|-ffinite-math-only"
  "CMAKE_CXX_FLAGS|-fno-signed-zeros|-fno-signed-zeros"
  "CMAKE_CXX_FLAGS|-fno-trapping-math|-fno-trapping-math"
  "CMAKE_CXX_FLAGS_RELEASE|-O3 -ffast-math|-ffast-math"
  "CMAKE_EXE_LINKER_FLAGS|-Wl,-z,now -ffast-math|-ffast-math"
)
for row in "${refused[@]}"; do
  IFS='|' read -r variable value flag <<<"$row"
  if configure -DCMAKE_BUILD_TYPE=Release "-D$variable=$value"; then
    echo "FAIL: configure accepted $variable='$value'"
    failed=1
  elif [ "$(grep -c -F -- "must not be built with $flag (found in $variable)" "$scratch/out")" != 1 ]; then
    echo "FAIL: $variable='$value' is not refused by one line naming $flag:"
    cat "$scratch/out"
    failed=1
  fi
done

accepted=(
  "-O2 -flto=auto -ffat-lto-objects|-flto=auto"
  "-O3 -march=x86-64-v3|"
  "-O2 -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer|"
  "-Wp,-D_GLIBCXX_ASSERTIONS -Wp,-D_FORTIFY_SOURCE=3 -D_FORTIFY_SOURCE=3|"
  "-fcf-protection -fstack-clash-protection -fstack-protector-strong|"
  "-fno-fast-math -frounding-math -fno-math-errno|"
)
for row in "${accepted[@]}"; do
  IFS='|' read -r cxxflags ldflags <<<"$row"
  if ! configure -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$cxxflags" \
                 "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"; then
    echo "FAIL: configure refused '$cxxflags' | '$ldflags':"
    cat "$scratch/out"
    failed=1
  fi
done
exit $failed
