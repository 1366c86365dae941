#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages as Debian builds packages:
# dpkg-buildpackage, a full build (dpkg-source makes the source package, the
# binary packages follow from the same copy), unsigned, on a clean copy of
# the source tree (the files git tracks or would track, as they are in the
# working tree; outside git, everything but build/). The package is native:
# its source package is this tree, at the version of debian/changelog.
# debian/rules does the rest. Every file of the copy, and so every file of
# the source package and the binary packages, carries the time of the newest
# debian/changelog entry (SOURCE_DATE_EPOCH, which dpkg-buildpackage sets),
# so the same source gives the same bytes.
#
# Leaves in <output dir>: the source package peskolin_<version>.dsc and
# peskolin_<version>.tar.xz; peskolin_<version>_amd64.deb and its -dbgsym
# package; the .buildinfo and the .changes, which lists all of them; the
# build's log (peskolin_<version>_amd64.build, as debuild names it) and
# built-from.txt, what the build was made from: the tree's contents and the
# build tools' versions. When built-from.txt already says the same, the
# packages there are the ones this tree makes, and nothing is built again.
#
#   build-package.sh <output dir>      (JOBS=n: parallel jobs, nproc otherwise)
#   build-package.sh --copy <dir>      only makes the clean copy, in <dir>
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
copy_only=
[[ ${1-} != --copy ]] || { copy_only=yes; shift; }
[[ $# == 1 ]] || { echo "usage: $0 [--copy] <output dir>" >&2; exit 2; }
out=$(realpath -m "$1")
jobs=${JOBS:-$(nproc)}

# The files of the source tree, NUL-separated, relative to it.
source_files() {
  if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        [[ -f "$src/$file" || -L "$src/$file" ]] && printf '%s\0' "$file"
      done
  else
    (cd "$src" && find . -path ./build -prune -o -path ./.git -prune -o \( -type f -o -type l \) \
      -printf '%P\0')
  fi
}

# copy_tree <dir>: the source files, as they are, into a fresh <dir>.
copy_tree() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$src" && source_files | tar --null --files-from=- --create --file=-) |
    tar --extract --file=- --directory="$1"
}
[[ -z $copy_only ]] || { copy_tree "$out"; exit 0; }

# What a build depends on: every file's mode and contents, and the versions
# of the tools and libraries the build uses.
built_from() {
  local tools
  tools=$("$src/tools/install-deps.sh" --print package | sed -n 's/^  //p')
  echo "tree:"
  (cd "$src" && source_files | LC_ALL=C sort -z |
     xargs -0 --no-run-if-empty stat --format='%a %n' | while read -r mode file; do
       printf '%s %s\n' "$mode" "$(sha256sum <"$file" | cut -c1-64)  $file"
     done)
  echo "tools:"
  # shellcheck disable=SC2086  # one name per word
  dpkg-query -W -f='${Package} ${Version}\n' dpkg-dev g++ $tools 2>&1 | LC_ALL=C sort -u
}

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
stem=peskolin_${version}_$arch
mkdir -p "$out"
# One build at a time in one output folder (two test trees may ask at once).
exec 9>"$out/.lock"
flock 9
built_from >"$out/built-from.new"
if [[ -f "$out/$stem.changes" && -f "$out/$stem.deb" && -f "$out/peskolin_$version.dsc" ]] &&
   cmp -s "$out/built-from.new" "$out/built-from.txt"; then
  rm "$out/built-from.new"
  echo "$out/$stem.deb is this tree's package already"
  exit 0
fi

# A fresh copy beside the outputs, where dpkg-buildpackage leaves them, its
# files dated as the changelog's newest entry: dpkg-source only clamps later
# times to it, and a checkout may be older. What an earlier version left goes
# too, or ./peskolin_*.deb would name two versions.
rm -rf "$out"/peskolin[-_]* "$out"/*-from.txt
copy=$out/peskolin-$version
copy_tree "$copy"
timestamp=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Timestamp)
find "$copy" -exec touch --no-dereference --date="@$timestamp" {} +

# The log starts, as the build daemons' logs do, with the build options:
# blhc reads the number of parallel jobs there, to know how far apart a
# compile's progress line and its command may be.
[[ ${DEB_BUILD_OPTIONS-} == *parallel=* ]] ||
  DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs"
export DEB_BUILD_OPTIONS
log=$out/$stem.build
echo "dpkg-buildpackage in $copy (log: $log)"
echo "DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS" >"$log"
if ! (cd "$copy" && dpkg-buildpackage --build=full --unsigned-source --unsigned-changes) \
       >>"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "build-package.sh: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
rm -rf "$copy"
mv "$out/built-from.new" "$out/built-from.txt"
ls "$out/peskolin_$version.dsc" "$out"/*_"$version"_"$arch".deb "$out/$stem.changes"
