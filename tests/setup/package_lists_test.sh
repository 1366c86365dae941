#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every name in the package lists is one this machine's package lists can
# install (a name of another release makes apt install nothing at all), and
# none is in two lists. Run on each supported release, this holds the lists
# to names both releases share.
#
#   package_lists_test.sh <tools dir>
set -euo pipefail
tools=$1
status=0
declare -A seen
names=()
for list in "$tools"/debian-packages*.txt; do
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [[ -n "$pkg" ]] || continue
    if [[ -n "${seen[$pkg]-}" ]]; then
      echo "FAIL: $pkg is in ${seen[$pkg]} and in $(basename "$list")" >&2
      status=1
    fi
    seen[$pkg]=$(basename "$list")
    names+=("$pkg")
  done <"$list"
done
offered=" $(apt-cache policy "${names[@]}" 2>/dev/null | awk '
  /^[^ ].*:$/ { pkg = substr($0, 1, length($0) - 1) }
  /^ +Candidate:/ && $2 != "(none)" { printf "%s ", pkg }') "
for pkg in "${names[@]}"; do
  [[ "$offered" == *" $pkg "* ]] ||
    { echo "FAIL: ${seen[$pkg]} names $pkg, which this system's package lists do not offer" >&2; status=1; }
done
. /etc/os-release 2>/dev/null || true
[[ $status != 0 ]] || echo "${#names[@]} package names, each offered by ${PRETTY_NAME:-this system}"
exit $status
