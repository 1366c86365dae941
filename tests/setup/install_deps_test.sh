#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/install-deps.sh with a list that names a package this system does
# not know: it names that package, installs the others all the same (apt-get
# alone would stop at the unknown name and install nothing) and exits with
# status 1; with every name known, it installs just the missing ones. The
# Build-Depends of debian/control count as list "package", with debhelper
# for debhelper-compat, and as part of list "build", without it; versions,
# architectures and build profiles are no part of a name. apt and dpkg are
# stand-ins here that log what they are asked and install nothing.
#
#   install_deps_test.sh <tools dir> <scratch dir>
set -euo pipefail
tools=$1
scratch=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$scratch"
mkdir -p "$scratch/tools" "$scratch/bin" "$scratch/debian"
cp "$tools/install-deps.sh" "$scratch/tools/"
log=$scratch/apt.log
# Installed: make, build-essential. Known: make, cmake, qt6-base-dev, debhelper, pkg-config.
# Unknown: clang-14.
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
for arg; do :; done
case $arg in make|build-essential) printf 'ii ' ;; *) exit 1 ;; esac
STUB
cat >"$scratch/bin/apt-cache" <<'STUB'
#!/bin/sh
shift
for pkg; do
  case $pkg in
    make|cmake|qt6-base-dev|debhelper|pkg-config) printf '%s:\n  Installed: (none)\n  Candidate: 1.0\n' "$pkg" ;;
    *) echo "N: Unable to locate package $pkg" >&2 ;;
  esac
done
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_LOG"
[ "$1" = install ] || exit 0
for arg; do
  case $arg in
    -*|install|make|cmake|qt6-base-dev|debhelper|pkg-config) ;;
    *) echo "E: Unable to locate package $arg" >&2; exit 100 ;;
  esac
done
STUB
cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/sh
[ "$1" = -n ] && shift
exec env "$@"
STUB
chmod +x "$scratch"/bin/*

# With no Build-Depends of its own unless a case writes them.
printf 'Source: stand-in\nBuild-Depends:\n\nPackage: stand-in\n' >"$scratch/debian/control"
run() {  # <list contents…>: runs install-deps.sh on them (list build); sets out, result
  printf '%s\n' "$@" >"$scratch/tools/debian-packages.txt"
  run_lists build
}
run_lists() {  # <list…>: runs install-deps.sh on those lists; sets out, result
  : >"$log"
  result=0
  out=$(PATH="$scratch/bin:$PATH" APT_LOG="$log" "$scratch/tools/install-deps.sh" "$@" 2>&1) ||
    result=$?
}

run make cmake clang-14 qt6-base-dev
installs=$(grep '^apt-get install' "$log" || true)
[[ "$installs" == *" cmake qt6-base-dev" ]] ||
  fail "with clang-14 unknown, apt-get was asked: '${installs:-nothing}', not to install cmake qt6-base-dev"
[[ "$installs" != *clang-14* ]] || fail "apt-get was asked for the unknown clang-14"
[[ "$installs" != *" make "* ]] || fail "apt-get was asked for make, which is installed"
grep -q 'not found.*clang-14' <<<"$out" || fail "clang-14 is not named as not found: $out"
[[ $result == 1 ]] || fail "exit status $result with a package not found, not 1"

run make cmake
installs=$(grep '^apt-get install' "$log" || true)
[[ "$installs" == *" cmake" ]] || fail "apt-get was asked: '${installs:-nothing}', not to install cmake"
[[ $result == 0 ]] || fail "exit status $result with every package found: $out"

run make
[[ ! -s "$log" ]] || fail "apt-get ran with everything installed: $(cat "$log")"
[[ $result == 0 ]] || fail "exit status $result with everything installed"
# Build-Depends over two lines, with a version, an architecture, a build
# profile and an alternative; comments in the stanza are no names.
cat >"$scratch/debian/control" <<'CONTROL'
Source: stand-in
# cmake is here only as a comment
Build-Depends: debhelper-compat (= 13),
               qt6-base-dev (>= 6.4) [amd64],
# another comment
               pkg-config <!nocheck> | pkgconf,
Standards-Version: 4.7.2

Package: stand-in
Depends: cmake
CONTROL
run_lists --print package
[[ "$(sed -n 2p <<<"$out")" == "  build-essential" ]] ||
  fail "list package does not start with build-essential, which package builds take for granted: $out"
run_lists package
installs=$(grep '^apt-get install' "$log" || true)
[[ "$installs" == *" debhelper qt6-base-dev pkg-config" ]] ||
  fail "list package asked apt-get: '${installs:-nothing}', not debhelper qt6-base-dev pkg-config"
[[ $result == 0 ]] || fail "exit status $result for list package: $out"
run cmake
installs=$(grep '^apt-get install' "$log" || true)
[[ "$installs" == *" qt6-base-dev pkg-config cmake" ]] ||
  fail "list build asked apt-get: '${installs:-nothing}', not qt6-base-dev pkg-config cmake"
[[ $result == 0 ]] || fail "exit status $result for list build: $out"
[[ $status == 0 ]] && echo "ok: unknown names named, the others installed; Build-Depends read"
exit $status
