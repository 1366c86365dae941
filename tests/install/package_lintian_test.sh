#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian, with every tag it knows shown (pedantic and informational ones
# too), has nothing to say about the build: its .changes, and with it the
# source package, the binary packages and the .buildinfo it lists. The one
# tag left out, and only where it cannot apply, is newer-standards-version:
# debian/control follows the policy of Debian 13, whose lintian checks it,
# and Debian 12's lintian knows the policy only up to its own release.
# As root, lintian runs as nobody: it warns about root privileges otherwise.
#
#   package_lintian_test.sh <package.changes>
set -euo pipefail
changes=$(realpath "$1")
options=(--info --display-info --pedantic)
standards=$(sed -n 's/^Standards-Version: *//p' "$(dirname "$0")/../../debian/control")
grep -q "\"version\" *: *\"$standards\(\.0\)\?\"" /usr/share/lintian/data/debian-policy/releases.json ||
  { options+=(--suppress-tags newer-standards-version)
    echo "this lintian knows no policy $standards: newer-standards-version left out"; }
command=(lintian "${options[@]}" "$changes")
if [[ $(id -u) == 0 ]]; then
  # A copy the user nobody can read, whatever the modes of the folders above
  # the build or above TMPDIR (a checkout in /root, a folder of mktemp -d).
  copy=$(mktemp -d /tmp/peskolin-lintian.XXXXXX)
  trap 'rm -rf "$copy"' EXIT
  chmod 0755 "$copy"
  dcmd install -m 0644 "$changes" "$copy/"
  # runuser keeps the working folder, and lintian stops when it cannot
  # enter it: nobody starts in the copy's folder instead.
  cd "$copy"
  command=(runuser -u nobody -- env HOME="$copy" TMPDIR=/tmp lintian "${options[@]}"
           "$copy/$(basename "$changes")")
fi
status=0
output=$("${command[@]}" 2>&1) || status=$?
if [[ -n "$output" || $status != 0 ]]; then
  printf '%s\n' "$output" >&2
  echo "FAIL: lintian reports the above (exit status $status)" >&2
  exit 1
fi
echo "lintian: nothing to report on $(basename "$changes") and the files it lists:"
dcmd echo "$changes" | tr ' ' '\n' | grep -v '\.changes$' | sed 's:.*/:  :'
