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
# first_of TARGET SED-SCRIPT: the first line of TARGET's dry run the script
# prints. A target make does not know gives '', not an exit.
first_of() {
  make -n -C "$src" --no-print-directory "$1" 2>/dev/null | sed -n "$2" | head -n 1 || true
}
# expect TARGET WHAT EXPECTED GOT
expect() {
  if [[ "$4" == "$3" ]]; then
    echo "ok: make $1 $2: $3"
  else
    echo "FAIL: make $1 $2 '$4', expected '$3'" >&2
    status=1
  fi
}

while read -r target lists; do
  expect "$target" "installs the lists" "$lists" "$(first_of "$target" 's|^tools/install-deps.sh *||p')"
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
  expect "$target" builds "$builds" \
    "$(first_of "$target" 's|^\(.* \)\?cmake --build \([^ ]*\) -j [0-9]* --target \(.*\)|\2 \3|p')"
done <<'TABLE'
run            build/dev peskolin
check          build/dev tests-engine tests-window
test           build/dev all
sanitize       build/asan tests-engine tests-window tests-desktop
bench          build/release all
TABLE
exit $status
