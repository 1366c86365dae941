#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What apt and a Debian system will see in the package: the control fields;
# dependencies resolved for the libraries the executable links, exactly (a
# package in Depends for each library it needs, and no Qt library it does
# not need: none on QtSvg, the artwork being rendered at build time); Qt's
# Russian texts and the Wayland plug-in recommended; contents that are
# exactly the installed tree under /usr, with a stripped executable; and the
# documentation as Debian policy has it: a DEP-5 copyright naming the GPL-3+
# and the common licence file, the changelog and the manual pages compressed
# with gzip -9n (no name, no time stamp).
#
#   deb_package_test.sh <package.deb> <scratch dir> <expected file list> <source dir>
set -euo pipefail
deb=$1
scratch=$2
expected=$3
src=$4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$scratch"
mkdir -p "$scratch"
echo "checking $(basename "$deb")"

[[ "$(dpkg-deb -f "$deb" Package)" == peskolin ]] || fail "Package is not peskolin"
[[ "$(dpkg-deb -f "$deb" Architecture)" == amd64 ]] || fail "Architecture is not amd64"
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || fail "no Maintainer"
[[ "$(dpkg-deb -f "$deb" Version)" == \
   "$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)" ]] ||
  fail "Version differs from packaging/debian/changelog"
[[ "$(dpkg-deb -f "$deb" Description)" != *";"* ]] ||
  fail "the Description has a CMake list's semicolons in it"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=" $(sed -E 's/ *\([^)]*\)//g; s/,/ /g' <<<"$depends") "
# Debian 13's move to a 64-bit time_t renamed the libraries whose interface
# carries one (libqt6core6 is libqt6core6t64 there); either spelling counts.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ "$names" == *" $lib "* || "$names" == *" ${lib}t64 "* ]] || fail "Depends lacks $lib"
done
[[ "$names" != *" libqt6svg6 "* ]] ||
  fail "Depends has libqt6svg6, but the program shows pre-rendered pixels and needs no QtSvg"
# The window's layout is measured in DejaVu Sans, or Cantarell
# (ui/window_font.h): an installed calculator always has one of them.
[[ "$depends" == *"fonts-dejavu-core | fonts-cantarell"* ]] ||
  fail "Depends lacks fonts-dejavu-core | fonts-cantarell, the fonts the window is laid out in"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *qt6-translations-l10n* ]] ||
  fail "Recommends lacks qt6-translations-l10n, Qt's Russian texts"
[[ "$recommends" == *qt6-wayland* ]] ||
  fail "Recommends lacks qt6-wayland, the plug-in for Wayland sessions"

diff -u <(grep -v '^#' "$expected" | sed 's:^:usr/:' | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's:^\./::' | sort) ||
  fail "the package's files differ from the installed tree under /usr"

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
sections=$(readelf -S "$root/usr/bin/peskolin")   # not piped into grep -q: a SIGPIPE would hide a match
if grep -q '\.debug_info' <<<"$sections"; then
  fail "usr/bin/peskolin still carries debug information"
fi

# Depends against the libraries the executable needs, both ways for Qt's.
needed_packages=" "
for soname in $(readelf -d "$root/usr/bin/peskolin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owner=$(dpkg-query -S "*/x86_64-linux-gnu/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
  [[ -n "$owner" ]] || { fail "no installed package holds $soname"; continue; }
  needed_packages+="$owner "
  [[ "$names" == *" $owner "* ]] || fail "Depends lacks $owner, which holds the needed $soname"
done
for name in $names; do
  [[ $name != libqt6* || "$needed_packages" == *" $name "* ]] ||
    fail "Depends has $name, but the executable needs none of its libraries"
done

doc=$root/usr/share/doc/peskolin
[[ "$(head -n 1 "$doc/copyright")" == \
   "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file is not in DEP-5 format"
grep -q '^License: GPL-3+$' "$doc/copyright" || fail "the copyright file names no GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright" ||
  fail "the copyright file does not point at /usr/share/common-licenses/GPL-3"
cmp -s <(zcat "$doc/changelog.Debian.gz") "$src/packaging/debian/changelog" ||
  fail "changelog.Debian.gz is not packaging/debian/changelog"

# gzip -9n: header flags without a file name (bit 3), no modification time,
# extra flags 2 (maximum compression).
while IFS= read -r -d '' gz; do
  header=$(od -An -tx1 -N9 "$gz" | tr -d ' \n')
  [[ $header == 1f8b08* ]] || { fail "${gz#"$root"/} is not gzip"; continue; }
  (( (0x${header:6:2} & 0x08) == 0 )) || fail "${gz#"$root"/} stores a file name"
  [[ ${header:8:8} == 00000000 ]] || fail "${gz#"$root"/} stores a time stamp"
  [[ ${header:16:2} == 02 ]] || fail "${gz#"$root"/} is not compressed with -9"
done < <(find "$root" -name '*.gz' -print0)
exit $status
