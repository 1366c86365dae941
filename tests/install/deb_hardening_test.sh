#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packaged executable is built the way Debian builds its packages and
# stripped the way dh_strip strips them:
#   - hardening-check: position-independent, stack protector, read-only
#     relocations, immediate binding;
#   - readelf: a PIE (DYN) with a GNU_RELRO segment, BIND_NOW, the stack
#     protector's __stack_chk_fail; no symbol table, no debug sections, no
#     .comment;
#   - the compile commands of the package build carry -O2,
#     -D_FORTIFY_SOURCE=2 and -fstack-protector-strong for every source.
#     hardening-check's fortify line cannot show it here: it looks for the
#     checked variants (__memcpy_chk, …), which the compiler only emits where
#     it cannot prove a copy in bounds, and this program has no such copy
#     (it reports plain memcpy); should one appear, the test names it.
#
#   deb_hardening_test.sh <package.deb> <build dir of that package> <scratch dir>
set -euo pipefail
deb=$1
build=$2
scratch=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -x "$deb" "$scratch"
bin=$scratch/usr/bin/peskolin

# hardening-check requires every protection it knows of; the ones not asked
# for here are switched off with the options this devscripts has: Debian 12's
# 2.23 stops at an option it does not know, Debian 13's 2.25 adds Branch
# Protection, which is AArch64's BTI and PAC and never found on amd64.
usage=$(hardening-check --help 2>&1 || true)
not_required=()
for option in --nofortify --nocfprotection --nobranchprotection; do
  grep -q -- "^ *$option\b" <<<"$usage" && not_required+=("$option")
done
hardening-check "${not_required[@]}" "$bin" >&2 ||
  fail "hardening-check finds a protection missing"

header=$(readelf --file-header --program-headers --dynamic --wide "$bin")
grep -q 'Type: *DYN' <<<"$header" || fail "not position-independent (type is not DYN)"
grep -q 'GNU_RELRO' <<<"$header" || fail "no GNU_RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$header" || fail "no BIND_NOW"
symbols=$(readelf --dyn-syms --wide "$bin")
grep -q '__stack_chk_fail' <<<"$symbols" ||
  fail "no stack protector (__stack_chk_fail is not imported)"

sections=$(readelf --section-headers --wide "$bin")
for section in .comment .symtab .debug_info .debug_line .debug_str; do
  grep -q " \\$section " <<<"$sections" && fail "the executable still has $section"
done

# Every compile of the package build has Debian's flags.
commands=$build/compile_commands.json
[[ -f "$commands" ]] || fail "no $commands"
compiles=$(grep -c '"command"' "$commands" || true)
for flag in -O2 -D_FORTIFY_SOURCE=2 -fstack-protector-strong -ffile-prefix-map=; do
  with=$(grep '"command"' "$commands" | grep -c -- " $flag" || true)
  [[ $with == "$compiles" ]] || fail "$flag in $with of $compiles compile commands"
done
checked=$(grep -o '__[a-z]*_chk@' <<<"$symbols" | sort -u | tr -d @ | tr '\n' ' ' || true)
[[ -z "$checked" ]] || echo "fortified calls: $checked"
echo "$compiles compile commands with Debian's flags"
exit $status
