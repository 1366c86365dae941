#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds peskolin_<version>_amd64.deb from a configured and built tree, the
# way Debian's own tools would: the files `cmake --install` lays out under
# /usr, executables stripped as dh_strip does, the dependencies found by
# dpkg-shlibdeps, the control file written by dpkg-gencontrol from
# packaging/debian/{control,changelog}, and the archive by dpkg-deb with root
# as owner. Every file carries SOURCE_DATE_EPOCH (source-date-epoch.sh), so
# two builds of the same source, in whatever folders, give the same bytes.
#
#   build-deb.sh <build dir> <output dir> <project version>
set -euo pipefail
[[ $# == 3 ]] || { echo "usage: $0 <build dir> <output dir> <project version>" >&2; exit 2; }
build=$(realpath "$1")
out=$(realpath -m "$2")
version=$3
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")

SOURCE_DATE_EPOCH=$("$here/source-date-epoch.sh" "$src")
export SOURCE_DATE_EPOCH
changelog=$here/debian/changelog
debian_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
if [[ ${debian_version%-*} != "$version" ]]; then
  echo "packaging/debian/changelog is at $debian_version, the project at $version:" \
       "add a changelog entry for $version" >&2
  exit 1
fi

work=$out/deb-work
root=$work/debian/peskolin   # where dpkg-shlibdeps expects a package's files
rm -rf "$work" "$out"/peskolin_*.deb
mkdir -p "$work/debian"
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"

# dh_strip's way for executables: no symbols, no compiler comments; the
# build-id note stays.
while IFS= read -r -d '' file; do
  if [[ "$(od -An -tx1 -N4 "$file" | tr -d ' \n')" == 7f454c46 ]]; then
    strip --remove-section=.comment --remove-section=.note "$file"
  fi
done < <(find "$root" -type f -print0)

cp "$here/debian/control" "$changelog" "$work/debian/"
(
  cd "$work"
  mkdir -p debian/peskolin/DEBIAN   # dpkg-shlibdeps finds the package root by it
  mapfile -d '' executables < <(find debian/peskolin -type f -perm /111 -print0)
  # dpkg 1.21's dpkg-shlibdeps has lost the file's name by the time it asks
  # whether the file sits in its package's directory, and so warns for every
  # binary; they do sit there (debian/peskolin/DEBIAN above). That one
  # warning goes, the rest stay.
  dpkg-shlibdeps -Tdebian/substvars -e "${executables[@]}" 2> >(
    grep -v "warning: binaries to analyze should already be installed in their package's directory" >&2)
  echo "misc:Depends=" >>debian/substvars
  dpkg-gencontrol -ppeskolin -Pdebian/peskolin -Tdebian/substvars -fdebian/files
)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

# Modes from the file's kind, not from the umask of whoever built it.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -perm /111 -exec chmod 0755 {} +
find "$root" -type f ! -perm /111 -exec chmod 0644 {} +
find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# One compressor thread: xz's threaded output differs from its single-thread
# output, and dpkg-deb would pick either by the machine's processor count.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$out" >/dev/null
ls "$out"/peskolin_"$debian_version"_*.deb
