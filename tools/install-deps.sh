#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of the named lists that are not installed yet:
# with apt-get as root, through sudo otherwise, or, when neither is possible
# without a password prompt, prints the exact command to run.
#
#   install-deps.sh [list…]   (default: build)
# List "build" is tools/debian-packages.txt (building and running); any other
# name NAME is tools/debian-packages-NAME.txt (test, package, fuzz, flags, ci).
#
# A name the package lists of this machine's apt sources do not know (another
# release, another distribution) is reported, and the others are installed
# all the same; the script then exits with status 1, so that nothing goes on
# quietly without it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -gt 0 ]] || set -- build

wanted=()
for name in "$@"; do
  list=$here/debian-packages.txt
  [[ $name == build ]] || list=$here/debian-packages-$name.txt
  [[ -f $list ]] || { echo "install-deps.sh: no package list $list" >&2; exit 2; }
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [[ -n "$pkg" ]] && wanted+=("$pkg")
  done <"$list"
done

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
