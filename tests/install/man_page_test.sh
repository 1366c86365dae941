#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, English and Russian, render without a single warning in
# groff (all warnings on), in man as lintian runs it, and in mandoc's
# checker; the English page's NAME line makes a whatis entry; and both have
# the sections a reader looks for, and the version the program prints.
#
#   man_page_test.sh <built man pages dir> <peskolin executable>
set -euo pipefail
dir=$1
program=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
export LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ=

quiet() {  # <what> <command…>: the command succeeds and prints nothing
  local what=$1 output
  shift
  if ! output=$("$@" 2>&1 >/dev/null) || [[ -n "$output" ]]; then
    printf '%s\n' "$output" >&2
    fail "$what"
  fi
}

version=$("$program" --version)

check_page() {  # <page> <section headings…>
  local page=$dir/$1
  shift
  grep -q "^\\.TH PESKOLIN 1 [0-9-]* \"$version\"" "$page" ||
    fail "$page's title line does not name \"$version\", which peskolin --version prints"
  quiet "groff warns about $page" groff -ww -z -man -Tutf8 -K utf8 "$page"
  quiet "man warns about $page" man --warnings -E UTF-8 -l -Tutf8 -Z "$page"
  local lint
  lint=$(mandoc -T lint -W warning "$page" 2>&1) || true
  [[ -z "$lint" ]] || { printf '%s\n' "$lint" >&2; fail "mandoc warns about $page"; }
  local heading
  for heading in "$@"; do
    grep -qx "\\.SH \"\\?$heading\"\\?" "$page" || fail "$page has no section $heading"
  done
  # An option's entry: ".TP", then ".B \-\-version" or ".BR \-\-help ...".
  local entries
  entries=$(grep -A1 -x '\.TP' "$page")
  for option in help version; do
    grep -Eq "^\\.BR? \\\\-\\\\-$option( |\$)" <<<"$entries" ||
      fail "$page does not describe --$option"
  done
}

check_page peskolin.1 NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" FILES
check_page peskolin.ru.1 ИМЯ ОБЗОР ОПИСАНИЕ ПАРАМЕТРЫ ОКРУЖЕНИЕ "КОД ВОЗВРАТА" ФАЙЛЫ

whatis=$(lexgrog "$dir/peskolin.1") || fail "lexgrog finds no whatis entry in peskolin.1"
echo "$whatis"
exit $status
