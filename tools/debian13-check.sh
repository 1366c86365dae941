#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands as a new user on Debian 13 runs them, and the package as
# Debian tests installed packages, on both releases: a fresh Debian 13
# (trixie) system made with `debootstrap --variant=minbase` from the package
# mirror this machine's apt sources name, a clean clone of this checkout's
# last commit in root's home, and there, as root, what the README's Quick
# start says: install git and make, `make test` (which builds the package
# with dpkg-buildpackage, builds it again under reprotest and runs lintian
# and blhc on it), `make package` (which finds that package built already),
# and `apt install ./build/package/peskolin_*.deb`, then autopkgtest on that
# installed package. The source package `make package` makes on this machine
# from the same commit (the one `make test` made here is reused) is built
# as Debian's build daemons build a source package, in a copy of the fresh
# Debian 13 system and in a fresh system of this machine's own release
# (Debian 12 here), each with only build-essential and the Build-Depends
# (apt-get build-dep on the .dsc); where the two builds of a release had the
# same tools, their packages must be those `make package` made, byte for
# byte. Each of them is tested by autopkgtest in an untouched copy of its
# fresh system, where apt installs what it and the tests need without
# recommends, and then purged, leaving none of its files. This machine's own
# package is also installed into another copy of the fresh Debian 13
# system. Each step's time is printed; the chroots' mounts go away on every
# exit, then the chroots themselves.
#
#   tools/debian13-check.sh            (as root; JOBS=n is passed to make test)
# Environment: DEBIAN13_SUITE (trixie), DEBIAN13_MIRROR (read from the apt
# sources otherwise), DEBIAN13_WORK (folder for the chroots, /var/tmp),
# DEBIAN13_KEEP=1 keeps the chroots for a look afterwards.
set -euo pipefail
# One block, read whole before it runs: bash reads a script as it goes, and
# the run is long enough for the file to change under it.
{
src=$(cd "$(dirname "$0")/.." && pwd)
suite=${DEBIAN13_SUITE:-trixie}
[[ $(id -u) == 0 ]] || { echo "debian13-check.sh: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
for tool in debootstrap git chroot mount; do
  command -v "$tool" >/dev/null ||
    { echo "debian13-check.sh: no $tool; tools/install-deps.sh ci installs it" >&2; exit 1; }
done

# The Debian archive this machine's own release comes from: the first entry of
# its apt sources for suite $VERSION_CODENAME (not -security, not -updates),
# in deb822 stanzas (/etc/apt/sources.list.d/*.sources) or one-line entries.
mirror_from_sources() {
  local codename file
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n "$codename" ]] || return 0
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v suite="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "" &&
            (" " suites " ") ~ (" " suite " "))
          { split(uris, u, " "); print u[1]; found = 1; exit }
        types = uris = suites = enabled = ""
      }
      /^#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
        if (key == "types") types = $0; else if (key == "uris") uris = $0
        else if (key == "suites") suites = $0; else if (key == "enabled") enabled = tolower($0) }
      END { if (!found) flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v suite="$codename" '
      $1 == "deb" { i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++; if ($i ~ /^\[/ || $i ~ /\]$/) i++
                    if ($(i + 1) == suite) print $i }' "$file"
  done
}
mirror=${DEBIAN13_MIRROR:-$(mirror_from_sources | sed -n 1p)}
[[ -n "$mirror" ]] || { echo "debian13-check.sh: no Debian mirror in the apt sources" >&2; exit 1; }

work=$(mktemp -d "${DEBIAN13_WORK:-/var/tmp}/peskolin-$suite.XXXXXX")
chmod 0755 "$work"
root=$work/root
fresh=$work/fresh
fresh_here=$work/fresh-here
built=$work/built
home=$work/home
home_built=$work/home-built
home_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# Processes still running inside a chroot of ours (a test's leftover server)
# would keep its mounts busy: they end first.
stop_processes() {
  local dir=$1 proc pids=()
  for proc in /proc/[0-9]*; do
    [[ "$(readlink "$proc/root" 2>/dev/null)" == "$dir" ]] && pids+=("${proc#/proc/}")
  done
  [[ ${#pids[@]} -gt 0 ]] || return 0
  kill "${pids[@]}" 2>/dev/null || true
  sleep 2
  kill -KILL "${pids[@]}" 2>/dev/null || true
}
unmount_all() {  # every mount below $work, the deepest first
  local point
  while read -r point; do
    umount "$point" 2>/dev/null || umount --lazy "$point"
  done < <(awk -v w="$work/" 'index($5 "/", w) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
}
cleanup() {
  local status=$?
  [[ -z ${home_debootstrap:-} ]] || { kill "$home_debootstrap" 2>/dev/null; wait "$home_debootstrap" 2>/dev/null; }
  local dir
  for dir in "$root" "$fresh" "$fresh_here" "$built" "$home" "$home_built"; do stop_processes "$dir"; done
  unmount_all
  if awk -v w="$work/" 'index($5 "/", w) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    echo "debian13-check.sh: mounts left under $work; not removing it" >&2
  elif [[ ${DEBIAN13_KEEP:-} == 1 ]]; then
    echo "debian13-check.sh: the chroots stay in $work"
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_system() {  # <chroot>: what builds, X servers and test runners need
  local dir=$1
  mount -t proc proc "$dir/proc"
  mount -t sysfs sysfs "$dir/sys"
  mount --bind /dev "$dir/dev"
  mount --make-private "$dir/dev"   # nothing mounted below it reaches the host's /dev
  mount --bind /dev/pts "$dir/dev/pts"
  mount --make-private "$dir/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
}
in_chroot() {  # <chroot> <command>: as root, with a fresh login's environment
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${JOBS:+JOBS="$JOBS"} /bin/bash -c "$1"
}

times=()
step() {  # <name> <command…>: runs it, keeps its time and result
  local name=$1 start=$SECONDS result=0
  shift
  echo "== $name"
  "$@" || result=$?
  times+=("$(printf '%-28s %4d s  %s' "$name" $((SECONDS - start)) \
            "$([[ $result == 0 ]] && echo ok || echo "FAILED ($result)")")")
  return "$result"
}
report() {
  echo "== Debian $suite check, from the mirror of this machine's apt sources; this machine: $here"
  printf '  %s\n' "${times[@]}"
}

# put_packages <chroot> <packages dir> <source tree>: the packages into the
# chroot's /root/packages and a clean copy of the source, whose debian/tests
# autopkgtest runs, into its /root/source.
put_packages() {
  mkdir -p "$1/root/packages"
  cp "$2"/*.deb "$1/root/packages/"
  "$3/packaging/build-package.sh" --copy "$1/root/source"
}
# autopkgtest inside the chroot on its /root/packages, the chroot itself the
# test bed (the null runner), with the tests of /root/source, which it is
# not to build; it installs the packages and what the tests depend on,
# without recommends.
autopkgtest_in() {
  in_chroot "$1" 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null &&
    rm -rf /root/autopkgtest &&
    autopkgtest --quiet --output-dir /root/autopkgtest --no-built-binaries /root/packages/*.deb \
      /root/source/ -- null ||
    { status=$?; tail -n 60 /root/autopkgtest/log; exit $status; }'
}
# In a system where autopkgtest installed the package: none of the
# recommended packages came along, and purging the package leaves none of
# its files behind.
no_recommends_then_purge() {
  in_chroot "$1" 'set -e
    for pkg in qt6-translations-l10n qt6-wayland; do
      ! dpkg-query -W -f="\${db:Status-Abbrev}" "$pkg" 2>/dev/null | grep -q "^ii" ||
        { echo "$pkg, only recommended, is installed"; exit 1; }
    done
    files=$(dpkg-query -L peskolin | while read -r f; do [ -d "$f" ] || echo "$f"; done)
    [ -n "$files" ] || { echo "peskolin is not installed"; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq peskolin >/dev/null
    left=$(for f in $files; do [ ! -e "$f" ] || echo "$f"; done)
    [ -z "$left" ] || { echo "left behind by the purge: $left"; exit 1; }
    echo "$(echo "$files" | wc -l) files installed, none left after the purge"'
}
# build_from_source <chroot> <folder of the source package>: the binary
# packages built from the .dsc there as Debian's build daemons build them: in
# a system with build-essential and the package's Build-Depends only (apt-get
# build-dep on the .dsc, no recommends), unpacked by dpkg-source and built by
# an ordinary user with dpkg-buildpackage. The packages, the .buildinfo and
# the log (build.log) stay in the chroot's /build.
build_from_source() {
  mkdir -p "$1/build/source"
  cp "$2"/peskolin_*.dsc "$2"/peskolin_*.tar.* "$1/build/source/"
  in_chroot "$1" 'set -e
    export DEBIAN_FRONTEND=noninteractive
    installed() { dpkg-query -W -f="\${db:Status-Abbrev}\n" | grep -c "^ii"; }
    echo "$(installed) packages in the minimal system"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends build-essential >/dev/null
    apt-get build-dep -y -qq --no-install-recommends /build/source/peskolin_*.dsc >/dev/null
    echo "$(installed) with build-essential, the Build-Depends and what they need"
    useradd --system --home-dir /build --no-create-home builder
    chown -R builder: /build
    cd /build
    runuser -u builder -- dpkg-source --no-check -x source/peskolin_*.dsc peskolin >unpack.log 2>&1 ||
      { status=$?; cat unpack.log; exit $status; }
    cd peskolin
    runuser -u builder -- env HOME=/build DEB_BUILD_OPTIONS=parallel=${JOBS:-$(nproc)} \
      dpkg-buildpackage -b -us -uc >/build/build.log 2>&1 ||
      { status=$?; tail -n 40 /build/build.log; exit $status; }
    sed -n "s/^dpkg-deb: building package/built/p" /build/build.log'
}
# same_packages <folder of a clean build> <folder of make package's>: where
# the tools both builds had are at the same versions (the packages both
# .buildinfo list in Installed-Build-Depends), the packages are the same
# bytes; a package only one build had installed must change nothing. With
# other versions, not compared.
same_packages() {
  local deb result=0 other
  tools() {
    sed -n '/^Installed-Build-Depends:/,/^[^ ]/s/^ \([^ ]*\) (= \([^)]*\)).*/\1 \2/p' "$1"/*.buildinfo |
      LC_ALL=C sort
  }
  other=$(LC_ALL=C join <(tools "$1") <(tools "$2") | awk '$2 != $3 { print "  " $0 }')
  if [[ -n $other ]]; then
    echo "not compared: these tools differ from make package's build (clean build, make package):"
    head -n 10 <<<"$other"
    return 0
  fi
  for deb in "$1"/*.deb; do
    if cmp -s "$deb" "$2/${deb##*/}"; then
      echo "${deb##*/}: the same bytes as make package's"
    else
      echo "${deb##*/} is not make package's $2/${deb##*/}"
      result=1
    fi
  done
  return $result
}
install_fresh() {  # <chroot>: apt installs /root/packages/peskolin_*.deb and what it needs
  in_chroot "$1" 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./root/packages/peskolin_*.deb >/dev/null && peskolin --version'
}

# These systems are thrown away at the end: dpkg need not wait for each file
# it unpacks to reach the disk (a fifth of an install's time here). What is
# installed stays the same.
quick_installs() {
  echo force-unsafe-io >"$1/etc/dpkg/dpkg.cfg.d/peskolin-check-unsafe-io"
}

here=$(. /etc/os-release && echo "${PRETTY_NAME:-unknown}")
status=0
step "debootstrap" debootstrap --variant=minbase "$suite" "$root" "$mirror" \
  >"$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; report; exit 1; }
quick_installs "$root"
copies() { local copy; for copy in "$@"; do cp -a "$root" "$copy" || return; done; }
step "copies of the fresh system" copies "$fresh" "$fresh_here" "$built"
step "clean clones" git clone --quiet --no-hardlinks "$src" "$root/root/peskolin"
git clone --quiet --no-hardlinks "$src" "$work/here"
mount_system "$root"
mount_system "$fresh"
mount_system "$fresh_here"
mount_system "$built"
# The fresh system of this machine's own release, made meanwhile.
home_debootstrap=
if [[ -n $home_suite ]]; then
  debootstrap --variant=minbase "$home_suite" "$home" "$mirror" >"$work/debootstrap-$home_suite.log" 2>&1 &
  home_debootstrap=$!
fi

step "apt-get install git make" in_chroot "$root" \
  'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git make >/dev/null' ||
  status=1
step "make test" in_chroot "$root" 'cd /root/peskolin && make test </dev/null' || status=1
# The installed packages' checks run side by side once the test commands
# are done (their systems share no files, and each X server of theirs takes
# a display no other server holds); each group's output is shown whole, in
# this order, once all have ended.
groups=()
if step "make package" in_chroot "$root" 'cd /root/peskolin && make package </dev/null'; then
  step "apt install ./peskolin.deb" in_chroot "$root" \
    'cd /root/peskolin && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./build/package/peskolin_*.deb >/dev/null && peskolin --version' ||
    status=1
  put_packages "$root" "$root/root/peskolin/build/package" "$root/root/peskolin"
  groups+=(tested_there)
else
  status=1
fi
tested_there() { step "  autopkgtest there" autopkgtest_in "$root"; }
# built_and_tested <release> <build chroot> <make package's folder> <chroot to
# test in> <source tree>: this machine's source package built in the one,
# its packages compared with make package's and tested in the other.
built_and_tested() {
  local result=0
  step "$1: built from the .dsc" build_from_source "$2" "$work/here/build/package" || return 1
  step "  same bytes as make package" same_packages "$2/build" "$3" || result=1
  put_packages "$4" "$2/build" "$5"
  step "  autopkgtest, fresh system" autopkgtest_in "$4" || result=1
  step "  no recommends, purge" no_recommends_then_purge "$4" || result=1
  return $result
}
tested_fresh() {
  built_and_tested "$suite" "$built" "$root/root/peskolin/build/package" "$fresh" "$root/root/peskolin"
}

# The same commit packaged on this machine, for its own release: the package
# `make test` built in this checkout serves, when it is of the same tree.
if [[ -f $src/build/package/built-from.txt ]]; then
  mkdir -p "$work/here/build"
  cp -a "$src/build/package" "$work/here/build/"
fi
if step "make package on this machine" make -C "$work/here" --no-print-directory package </dev/null; then
  if [[ -n $home_debootstrap ]] && step "debootstrap $home_suite (made meanwhile)" wait "$home_debootstrap"; then
    home_debootstrap=
    quick_installs "$home"
    cp -a "$home" "$home_built"
    mount_system "$home"
    mount_system "$home_built"
    groups+=(tested_home)
  else
    tail -n 20 "$work/debootstrap-$home_suite.log" >&2 || true
    status=1
  fi
  mkdir -p "$fresh_here/root/packages"
  cp "$work"/here/build/package/peskolin_*.deb "$fresh_here/root/packages/"
  groups+=(installed_here)
  # The Debian 13 build of the same source package.
  [[ " ${groups[*]} " != *" tested_there "* ]] || groups+=(tested_fresh)
else
  status=1
fi
tested_home() {
  built_and_tested "$home_suite" "$home_built" "$work/here/build/package" "$home" "$work/here"
}
installed_here() { step "$home_suite's package on $suite" install_fresh "$fresh_here"; }

# together GROUP…: each GROUP, a function of steps, as a job of its own; its
# output is kept in $work/GROUP.log and its steps' times in
# $work/GROUP.times, both taken up here once every group has ended.
together() {
  local group pids=() result=0 i=0
  for group in "$@"; do
    (
      times=()
      result=0
      "$group" || result=$?
      printf '%s\n' "${times[@]}" >"$work/$group.times"
      exit $result
    ) >"$work/$group.log" 2>&1 &
    pids+=($!)
  done
  for group in "$@"; do
    wait "${pids[$i]}" || result=1
    i=$((i + 1))
    cat "$work/$group.log"
    mapfile -t -O "${#times[@]}" times <"$work/$group.times"
  done
  return $result
}
# In this order, whichever of them can run.
ordered=()
for group in tested_there tested_fresh tested_home installed_here; do
  [[ " ${groups[*]} " != *" $group "* ]] || ordered+=("$group")
done
[[ ${#ordered[@]} -eq 0 ]] || together "${ordered[@]}" || status=1
report
exit $status
}
