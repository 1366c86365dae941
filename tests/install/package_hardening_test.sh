#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hardening-check finds the packaged executable position-independent, with
# the stack protector, read-only relocations and immediate binding. Its
# fortify line cannot show -D_FORTIFY_SOURCE here: it looks for the checked
# variants (__memcpy_chk, …), which the compiler only emits where it cannot
# prove a copy in bounds, and this program has no such copy; blhc checks the
# flag on every compile of the build log instead.
#
#   package_hardening_test.sh <package.deb> <scratch dir>
set -euo pipefail
deb=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -x "$deb" "$scratch"

# hardening-check requires every protection it knows of; the ones not asked
# for here are switched off with the options this devscripts has: Debian 12's
# 2.23 stops at an option it does not know, Debian 13's 2.25 adds Branch
# Protection, which is AArch64's BTI and PAC and never found on amd64.
usage=$(hardening-check --help 2>&1 || true)
not_required=()
for option in --nofortify --nocfprotection --nobranchprotection; do
  grep -q -- "^ *$option\b" <<<"$usage" && not_required+=("$option")
done
hardening-check "${not_required[@]}" "$scratch/usr/bin/peskolin"
