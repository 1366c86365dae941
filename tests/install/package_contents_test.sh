#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What only this project knows about its package: it holds exactly the
# installed tree under /usr, plus the copyright and changelog debhelper
# adds (a native package's changelog is changelog.gz); it depends on the
# fonts the window's layout is measured for, which no library reveals, and
# on no QtSvg (the artwork is rendered at build time); and it recommends
# Qt's Russian texts and the Wayland plug-in.
#
#   package_contents_test.sh <package.deb> <expected file list>
set -euo pipefail
deb=$1
expected=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

diff -u <({ grep -v '^#' "$expected" | sed 's:^:usr/:'
            printf '%s\n' usr/share/doc/peskolin/copyright usr/share/doc/peskolin/changelog.gz
          } | LC_ALL=C sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's:^\./::' | LC_ALL=C sort) ||
  fail "the package's files differ from the installed tree under /usr and Debian's documents"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
names() { echo " $(sed -E 's/ *\([^)]*\)//g; s/,/ /g' <<<"$1") "; }
# The window's layout is measured in DejaVu Sans, or Cantarell
# (ui/window_font.h): an installed calculator always has one of them.
[[ "$depends" == *"fonts-dejavu-core | fonts-cantarell"* ]] ||
  fail "Depends lacks fonts-dejavu-core | fonts-cantarell, the fonts the window is laid out in"
[[ "$(names "$depends")" != *" libqt6svg6 "* ]] ||
  fail "Depends has libqt6svg6, but the program shows pre-rendered pixels and needs no QtSvg"
for package in qt6-translations-l10n qt6-wayland; do
  [[ "$(names "$recommends")" == *" $package "* ]] || fail "Recommends lacks $package"
done
exit $status
