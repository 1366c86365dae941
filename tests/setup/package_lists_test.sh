#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every name in the package lists, the Build-Depends of debian/control among
# them, is one this machine's package lists can install (a name of another
# release makes apt install nothing at all), and none is in two of them: a
# build need is written once, in Build-Depends, or once in a list of what
# comes on top. Run on each supported release, this holds the lists to names
# both releases share. The names are read by tools/install-deps.sh itself.
#
#   package_lists_test.sh <tools dir>
set -euo pipefail
tools=$1
status=0
lists=(package)
for list in "$tools"/debian-packages-*.txt; do
  list=${list##*/debian-packages-}
  lists+=("${list%.txt}")
done
lists+=(build)   # debian-packages.txt, after Build-Depends

declare -A seen
names=()
source=
declare -A sources_read
while IFS= read -r line; do
  if [[ $line != " "* ]]; then
    source=$line
    [[ -z "${sources_read[$source]-}" ]] && sources_read[$source]=new || sources_read[$source]=again
    continue
  fi
  [[ ${sources_read[$source]} == new ]] || continue   # Build-Depends once
  pkg=${line// /}
  if [[ -n "${seen[$pkg]-}" ]]; then
    echo "FAIL: $pkg is in ${seen[$pkg]} and in $source" >&2
    status=1
  fi
  seen[$pkg]=$source
  names+=("$pkg")
done < <("$tools/install-deps.sh" --print "${lists[@]}")
[[ ${#names[@]} -gt 0 ]] || { echo "FAIL: install-deps.sh --print names no package" >&2; exit 1; }

offered=" $(apt-cache policy "${names[@]}" 2>/dev/null | awk '
  /^[^ ].*:$/ { pkg = substr($0, 1, length($0) - 1) }
  /^ +Candidate:/ && $2 != "(none)" { printf "%s ", pkg }') "
for pkg in "${names[@]}"; do
  [[ "$offered" == *" $pkg "* ]] ||
    { echo "FAIL: ${seen[$pkg]} names $pkg, which this system's package lists do not offer" >&2; status=1; }
done
. /etc/os-release 2>/dev/null || true
[[ $status != 0 ]] || echo "${#names[@]} package names in ${#sources_read[@]} lists, each offered by ${PRETTY_NAME:-this system}"
exit $status
