#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the time the package's files carry, in seconds since the epoch: the
# caller's SOURCE_DATE_EPOCH if set, else the last commit's time, else (a
# source tree without git) the time of the newest Debian changelog entry, so
# that every build of the same source gives the same package.
#
#   source-date-epoch.sh [source dir]
set -eu
src=${1:-$(dirname "$0")/..}
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
elif git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" log -1 --format=%ct
else
  dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Timestamp
fi
