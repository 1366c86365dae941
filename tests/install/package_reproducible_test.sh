#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package build is reproducible: reprotest builds the package once more
# from a fresh copy of the source, in another folder, at another time (a
# clock set ahead by faketime), with another locale, time zone, umask,
# number of processors, kernel personality and host name, and compares its
# packages with those of the build in <package dir> byte for byte
# (diffoscope shows any difference). The proof holds for the tree and the
# tools that build recorded (built-from.txt); asked again for the same, the
# test says so and builds nothing.
#
#   package_reproducible_test.sh <package dir> <scratch dir>
set -euo pipefail
packages=$(realpath "$1")
scratch=$(realpath -m "$2")
src=$(cd "$(dirname "$0")/../.." && pwd)
proof=$packages/reproduced-from.txt
if cmp -s "$packages/built-from.txt" "$proof"; then
  echo "reproduced already for this tree and these tools ($proof)"
  exit 0
fi
rm -rf "$scratch" "$proof"
# The earlier build as reprotest keeps its own control build: the packages,
# and the empty folder that stands for the source tree, which its default
# artifact pattern, ../*.*deb, names from.
mkdir -p "$scratch/control/source-root"
cp "$packages"/*.deb "$scratch/control/"
"$src/packaging/build-package.sh" --copy "$scratch/source/peskolin"

# The variations that need nothing but this machine: not user_group, which
# needs a second user account set up for it, and not the host and domain
# names where no user namespace can be made for them (inside a chroot).
variations=+all,-user_group
if ! unshare -r --uts true 2>/dev/null; then
  variations+=,-domain_host
  echo "no user namespace here: the host and domain names stay as they are"
fi
status=0
(cd "$scratch/source" &&
   reprotest --variations="$variations" --control-build "$scratch/control" \
     --store-dir "$scratch/store" peskolin -- null) >"$scratch/reprotest.log" 2>&1 || status=$?
# What reprotest says, without the compiler's lines or the script it ran.
grep -v '^\(cd \|/usr/bin/c++\|\[ *[0-9]*%\]\| \)' "$scratch/reprotest.log" | tail -n 40
if [[ $status != 0 ]]; then
  echo "FAIL: reprotest finds the package build not reproducible (exit status $status;" \
       "whole log: $scratch/reprotest.log)" >&2
  exit 1
fi
cp "$packages/built-from.txt" "$proof"
rm -rf "$scratch/source"
