#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The engine built as distributions build packages: for each flag set below,
# the engine, its tests and calc-cases in their own build folder under
# build/flags/, then the engine tests and the whole conformance table on it.
# The window is built once with the package's flags plus LTO and its tests
# run on it. Every set must give the same digits.
#
#   tools/flags-check.sh            every set; FLAGS_JOBS jobs in all (nproc)
#   tools/flags-check.sh SET...     only these
#   tools/flags-check.sh --list     the sets' names
#
# The sets share one GNU make job server, so FLAGS_JOBS bounds the compilers,
# linkers and tests running at once, whatever the number of sets. A failing
# set names itself and its first failing case; its whole log stays in
# build/flags/SET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build/flags

# name | C++ compiler | CXXFLAGS | LDFLAGS. "package" stands for the package
# preset's own flags, exactly (this Debian release's dpkg-buildflags with
# hardening=+all, as the .deb is built); "package+lto" adds -flto=auto to them
# and builds the window. g++ and clang++ are the release's own compilers.
readonly sets=(
  "debian-package|g++|package|package"
  "ubuntu-package|g++|-O2 -flto=auto -ffat-lto-objects -fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=3 -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer|-Wl,-Bsymbolic-functions -flto=auto -ffat-lto-objects -Wl,-z,relro -Wl,-z,now"
  "fedora-package|g++|-O2 -flto=auto -ffat-lto-objects -fexceptions -g -pipe -Wp,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -march=x86-64 -mtune=generic -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer|-Wl,-z,relro -Wl,--as-needed -Wl,-z,now -flto=auto -ffat-lto-objects"
  "arch-package|g++|-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -fstack-clash-protection -fcf-protection -flto=auto|-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -flto=auto"
  "tuned|g++|-O3 -march=x86-64-v3|"
  "debug|g++|-O0 -g|"
  "clang|clang++|-O2|"
  "clang-thinlto|clang++|-O2 -flto=thin|-flto=thin -fuse-ld=lld"
  "window-package-lto|g++|package+lto|package+lto"
)

field() { local IFS='|'; read -r -a f <<<"$1"; printf '%s' "${f[$2]:-}"; }
find_set() {
  local s
  for s in "${sets[@]}"; do [ "$(field "$s" 0)" = "$1" ] && { printf '%s' "$s"; return; }; done
  echo "flags check: no flag set named '$1' (see --list)" >&2
  exit 2
}

# The window's test names, one per tests/ui/*_test.cpp (as
# tests/ui/CMakeLists.txt names them); their program is ui-tests.
window_tests() {
  local f name
  for f in tests/ui/*_test.cpp; do
    name=$(basename "$f" _test.cpp)
    echo "ui-${name//_/-}-test"
  done
}

# The first failing case of a log, with its message: calc-cases' first
# differing line, a GoogleTest or QtTest case, or what stopped the set.
first_failure() {
  local log=$1 at
  at=$(grep -m1 -n -E '\.jsonl:[0-9]+: |: Failure$|^FAIL! |^The following tests FAILED|^flags check: ' "$log" | cut -d: -f1)
  if [ -n "$at" ]; then
    sed -n "$((at > 1 ? at - 1 : 1)),$((at + 4))p" "$log"
  else
    tail -n 5 "$log"
  fi
}

runs_x86_64_v3() {
  local loader
  for loader in /lib64/ld-linux-x86-64.so.2 /lib/x86_64-linux-gnu/ld-linux-x86-64.so.2; do
    [ -x "$loader" ] && "$loader" --help 2>/dev/null | grep -q 'x86-64-v3 (supported' && return 0
  done
  return 1
}

# Configures, builds and tests one set; its output goes to build/flags/NAME.log.
run_one() {
  local set name cxx cxxflags ldflags dir log
  set=$(find_set "$1")
  name=$(field "$set" 0); cxx=$(field "$set" 1)
  cxxflags=$(field "$set" 2); ldflags=$(field "$set" 3)
  dir=$out/$name
  log=$out/$name.log
  local gui=OFF
  local -a configure tools targets tests=()
  case $cxx in
    g++) tools=(-DCMAKE_AR="$(command -v gcc-ar)" -DCMAKE_RANLIB="$(command -v gcc-ranlib)") ;;
    clang++) tools=(-DCMAKE_AR="$(command -v llvm-ar)" -DCMAKE_RANLIB="$(command -v llvm-ranlib)") ;;
  esac
  case $cxxflags in
    package) configure=(--preset package -B "$dir") ;;
    package+lto)
      configure=(--preset package -B "$dir" -DCMAKE_CXX_FLAGS=-flto=auto
                 -DCMAKE_EXE_LINKER_FLAGS=-flto=auto)
      gui=ON ;;
    *)
      configure=(-S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=None
                 "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags") ;;
  esac
  configure+=(-DCMAKE_CXX_COMPILER="$cxx" "${tools[@]}" -DPESKOLIN_BUILD_TESTS=ON
              -DPESKOLIN_BUILD_BENCH=OFF -DPESKOLIN_BUILD_GUI=$gui)
  if [ $gui = ON ]; then
    targets=(ui-tests)
  else
    targets=(calc-tests calc-cases)
    tests=("${targets[@]/#/tests/calc/}")
  fi

  {
    echo "== $name: $cxx | $cxxflags | $ldflags"
    "$cxx" --version | head -n 1
    # A fresh configure each time: the flags are cache values.
    rm -rf "$dir"
    cmake "${configure[@]}" || { echo "flags check: $name does not configure"; return 1; }
    # make, not cmake --build: the sub-make then joins this make's job server.
    make -C "$dir" --no-print-directory "${targets[@]}" ||
      { echo "flags check: $name does not build"; return 1; }
    if [[ " $cxxflags " == *" -march=x86-64-v3 "* ]] && ! runs_x86_64_v3; then
      echo "flags check: $name built; not run, this processor lacks x86-64-v3"
      return 0
    fi
    if [ $gui = ON ]; then
      # Through ctest: the window tests' own environment (offscreen, scaled,
      # on screens of the sizes each variant names).
      local only
      only="^($(window_tests | paste -sd '|'))(-hidpi|-fractional-scale|-[0-9]+x[0-9]+-at-[0-9]+x)?\$"
      ctest --test-dir "$dir" -R "$only" --output-on-failure --stop-on-failure ||
        { echo "flags check: $name: a window test failed"; return 1; }
      return 0
    fi
    # Every program runs, so that the log shows all that differs.
    local t status=0
    for t in "${tests[@]}"; do
      echo "-- $t"
      "$dir/$t" || { echo "flags check: $name: $t failed"; status=1; }
    done
    return $status
  } >"$log" 2>&1
}

if [ "${1:-}" = --list ]; then
  for s in "${sets[@]}"; do field "$s" 0; echo; done
  exit 0
fi
if [ "${1:-}" = --one ]; then
  run_one "$2"
  exit
fi

mkdir -p "$out"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for s in "${sets[@]}"; do names+=("$(field "$s" 0)"); done
fi
for n in "${names[@]}"; do find_set "$n" >/dev/null; done
jobs=${FLAGS_JOBS:-$(nproc)}
unset CMAKE_BUILD_PARALLEL_LEVEL MAKEFLAGS MFLAGS

# One make target per set; "+" hands each set's make and LTO links the job
# server. -k: every set runs even when one fails.
makefile=$out/sets.mk
{
  echo ".PHONY: all ${names[*]}"
  echo "all: ${names[*]}"
  for n in "${names[@]}"; do
    printf '%s:\n\t+@"%s/tools/flags-check.sh" --one %s && echo "flags check: %s passed" || { echo "flags check: %s FAILED" > "%s/%s.failed"; exit 1; }\n' \
      "$n" "$root" "$n" "$n" "$n" "$out" "$n"
  done
} >"$makefile"
rm -f "$out"/*.failed

start=$SECONDS
echo "flags check: ${#names[@]} flag sets, $jobs jobs"
make -k -j "$jobs" --no-print-directory -f "$makefile" all || true
failed=0
for n in "${names[@]}"; do
  if [ -e "$out/$n.failed" ]; then
    failed=1
    echo "flags check: FAILED under '$n' ($(field "$(find_set "$n")" 2)); first failing case:"
    first_failure "$out/$n.log" | sed 's/^/    /'
    echo "    (whole log: $out/$n.log)"
  fi
done
echo "flags check: $((SECONDS - start)) s"
[ $failed -eq 0 ] && echo "flags check: every flag set gives the conformance table's digits"
exit $failed
