#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch directory and
# checks what apt will see: the control fields, dependencies resolved for the
# Qt libraries the executable links (and none on QtSvg: the artwork is
# rendered at build time), Qt's Russian texts recommended, and contents that are exactly the installed tree under /usr,
# with a stripped executable.
#
#   deb_package_test.sh <build dir> <scratch dir> <expected file list>
set -euo pipefail
build=$1
scratch=$2
expected=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/peskolin_*.deb)
[[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] || { echo "FAIL: no single peskolin_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "built $(basename "$deb")"

[[ "$(dpkg-deb -f "$deb" Package)" == peskolin ]] || fail "Package is not peskolin"
[[ "$(dpkg-deb -f "$deb" Architecture)" == amd64 ]] || fail "Architecture is not amd64"
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || fail "no Maintainer"
[[ "$(dpkg-deb -f "$deb" Description)" != *";"* ]] ||
  fail "the Description has a CMake list's semicolons in it"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=" $(sed -E 's/ *\([^)]*\)//g; s/,/ /g' <<<"$depends") "
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ "$names" == *" $lib "* ]] || fail "Depends lacks $lib"
done
[[ "$names" != *" libqt6svg6 "* ]] ||
  fail "Depends has libqt6svg6, but the program shows pre-rendered pixels and needs no QtSvg"

[[ "$(dpkg-deb -f "$deb" Recommends)" == *qt6-translations-l10n* ]] ||
  fail "Recommends lacks qt6-translations-l10n, Qt's Russian texts"

diff -u <(grep -v '^#' "$expected" | sed 's:^:usr/:' | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's:^\./::' | sort) ||
  fail "the package's files differ from the installed tree under /usr"

dpkg-deb -x "$deb" "$scratch/root"
if readelf -S "$scratch/root/usr/bin/peskolin" | grep -q '\.debug_info'; then
  fail "usr/bin/peskolin still carries debug information"
fi
exit $status
