#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# appstreamcli's validator, pedantic and without the network, on the
# software-centre entry or on the whole installed tree: no error and no
# warning, on Debian 12's AppStream 0.16 and on Debian 13's 1.0 alike, and
# no informational note but the single one each of them has to make. No one
# file satisfies both: the developer's name is <developer_name> to 0.16, which
# notes <developer> as an unknown tag, and <developer> to 1.0, which notes
# <developer_name> as deprecated; the entry carries both, so that the
# software centres of either release show it.
#
#   appstream_validate_test.sh validate|validate-tree <metainfo file or tree>
set -euo pipefail
command=$1
target=$2

version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
case $version in
  0.*) expected='unknown-tag developer' ;;
  *) expected='developer-name-tag-deprecated' ;;
esac

status=0
output=$(appstreamcli "$command" --no-net --pedantic "$target" 2>&1) || status=$?
printf '%s\n' "$output"
others=$(grep -E '^ *[EWI]: ' <<<"$output" | grep -v -E "^ *I: [^ ]+: $expected\$" || true)
if [[ $status != 0 || -n "$others" ]]; then
  printf '%s\n' "$others" >&2
  echo "FAIL: AppStream $version reports more than its note '$expected' (exit status $status)" >&2
  exit 1
fi
