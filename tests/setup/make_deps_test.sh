#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each make target installs the package lists it needs and no more: `make run`
# only what building and running need, the test tools with `make test`, and
# so on; and builds what it runs and no more: `make run` the program alone,
# `make check` the engine and window tests. Read from make's dry run
# (make -n), which installs and builds nothing.
#
#   make_deps_test.sh <source dir>
set -euo pipefail
src=$1
status=0
while read -r target lists; do
  # A target make does not know installs nothing: '' below, not an exit.
  got=$(make -n -C "$src" --no-print-directory "$target" 2>/dev/null |
        sed -n 's|^tools/install-deps.sh *||p' | head -n 1 || true)
  if [[ "$got" == "$lists" ]]; then
    echo "ok: make $target installs the lists: $lists"
  else
    echo "FAIL: make $target installs the lists '$got', expected '$lists'" >&2
    status=1
  fi
done <<'TABLE'
run            build
build          build
check          build
test           build test package
sanitize       build test
package        package
fuzz           build fuzz
flags          build fuzz flags
debian13-check ci
TABLE

# The build folder and targets of each target's first build.
while read -r target builds; do
  got=$(make -n -C "$src" --no-print-directory "$target" 2>/dev/null |
        sed -n 's|^\(.* \)\?cmake --build \([^ ]*\) -j [0-9]* --target \(.*\)|\2 \3|p' |
        head -n 1 || true)
  if [[ "$got" == "$builds" ]]; then
    echo "ok: make $target builds: $builds"
  else
    echo "FAIL: make $target builds '$got', expected '$builds'" >&2
    status=1
  fi
done <<'TABLE'
run            build/dev peskolin
check          build/dev tests-engine tests-window
test           build/dev all
sanitize       build/asan tests-engine tests-window tests-desktop
bench          build/release all
TABLE
exit $status
