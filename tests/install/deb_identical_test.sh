#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two package builds of the same source are byte-identical; when they are
# not, says which member and which files differ, to start the search.
#
#   deb_identical_test.sh <first.deb> <second.deb>
set -euo pipefail
first=$1
second=$2
if cmp -s "$first" "$second"; then
  echo "identical: $(sha256sum <"$first" | cut -d' ' -f1)"
  exit 0
fi
echo "FAIL: two builds of the same source differ" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for deb in "$first" "$second"; do
  dir=$work/$(basename "$deb" .deb)
  mkdir -p "$dir/control" "$dir/data"
  ar tv "$deb" >"$dir/members"
  dpkg-deb -e "$deb" "$dir/control"
  dpkg-deb -x "$deb" "$dir/data"
  dpkg-deb -c "$deb" >"$dir/listing"
done
a=$work/$(basename "$first" .deb)
b=$work/$(basename "$second" .deb)
diff -u "$a/members" "$b/members" >&2 || true
diff -u "$a/listing" "$b/listing" >&2 || true
diff -r "$a/control" "$b/control" >&2 || true
diff -rq "$a/data" "$b/data" >&2 || true
exit 1
