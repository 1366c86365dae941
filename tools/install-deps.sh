#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of the named lists that are not installed yet:
# with apt-get as root, through sudo otherwise, or, when neither is possible
# without a password prompt, prints the exact command to run.
#
#   install-deps.sh [list…]   (default: build)
#   install-deps.sh --print [list…]   names each list's packages, one a line
#                                     after the file it is read from, and
#                                     installs nothing
# List "package" is what building the Debian package needs: build-essential,
# which every package build may take for granted, and the Build-Depends of
# debian/control, where debhelper-compat stands for debhelper, which
# provides it. List "build" (building and running) is those same packages
# but debhelper, and tools/debian-packages.txt, what the development build
# and running need on top of them. Any other name NAME is
# tools/debian-packages-NAME.txt (test, fuzz, flags, ci).
#
# A name the package lists of this machine's apt sources do not know (another
# release, another distribution) is reported, and the others are installed
# all the same; the script then exits with status 1, so that nothing goes on
# quietly without it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
control=$(dirname "$here")/debian/control
print=
[[ ${1-} != --print ]] || { print=yes; shift; }
[[ $# -gt 0 ]] || set -- build

# The names in a package list file: one a line, "#" starts a comment.
list_names() {
  local pkg
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [[ -n "$pkg" ]] && echo "$pkg"
  done <"$1"
}

# The Build-Depends fields of debian/control, one name a line: the first of
# alternatives, without versions, architectures or build profiles.
build_depends() {
  awk '/^#/ { next }
       /^[^ \t]/ { field = tolower($0) ~ /^build-depends(-arch|-indep)?:/; sub(/^[^:]*:/, "") }
       field { print }' "$control" |
    tr ',' '\n' | sed -E 's/\|.*//; s/\([^)]*\)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/:[a-z]+//
                          s/[[:space:]]//g; /^$/d'
}

wanted=()
for name in "$@"; do
  sources=()
  case $name in
    package) sources=("$control") ;;
    build) sources=("$control" "$here/debian-packages.txt") ;;
    *) sources=("$here/debian-packages-$name.txt") ;;
  esac
  for source in "${sources[@]}"; do
    [[ -f $source ]] || { echo "install-deps.sh: no package list $source" >&2; exit 2; }
    if [[ $source == "$control" ]]; then
      names=$(echo build-essential; build_depends)
      if [[ $name == package ]]; then
        names=$(sed 's/^debhelper-compat$/debhelper/' <<<"$names")
      else
        names=$(grep -vx debhelper-compat <<<"$names" || true)
      fi
    else
      names=$(list_names "$source")
    fi
    [[ -z $print ]] || { echo "${source#"$(dirname "$here")"/}"; sed 's/^/  /' <<<"$names"; }
    while read -r pkg; do [[ -n $pkg ]] && wanted+=("$pkg"); done <<<"$names"
  done
done
[[ -z $print ]] || exit 0

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  [[ "$status" == ii* || " ${missing[*]-} " == *" $pkg "* ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

export DEBIAN_FRONTEND=noninteractive
if [[ "$(id -u)" -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [[ -t 0 ]]; }; then
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
else
  echo "These packages are missing and cannot be installed without root. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

"${as_root[@]}" apt-get update -qq
# apt-get stops at the first name it cannot locate and installs nothing, so
# the names are looked up first: those with an installable version go in,
# the others are named.
installable=" $(apt-cache policy "${missing[@]}" 2>/dev/null | awk '
  /^[^ ].*:$/ { pkg = substr($0, 1, length($0) - 1) }
  /^ +Candidate:/ && $2 != "(none)" { printf "%s ", pkg }') "
found=()
unknown=()
for pkg in "${missing[@]}"; do
  if [[ "$installable" == *" $pkg "* ]]; then found+=("$pkg"); else unknown+=("$pkg"); fi
done
if [[ ${#found[@]} -gt 0 ]]; then
  echo "Installing missing Debian packages: ${found[*]}"
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${found[@]}"
fi
if [[ ${#unknown[@]} -gt 0 ]]; then
  . /etc/os-release 2>/dev/null || true
  echo "install-deps.sh: not found in the package lists of ${PRETTY_NAME:-this system}:" \
       "${unknown[*]}" >&2
  exit 1
fi
