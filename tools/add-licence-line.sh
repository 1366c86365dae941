#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts "SPDX-License-Identifier: GPL-3.0-or-later" at the top of each given
# file, in the comment its format has, after a "#!" or "<?xml" first line;
# files that already have it are left alone. The licence test
# (tests/licence/spdx_test.sh) names the files that need it.
#
#   tools/add-licence-line.sh <file>...
set -euo pipefail
line='SPDX-License-Identifier: GPL-3.0-or-later'
for file in "$@"; do
  if head -n 2 "$file" | grep -q "$line"; then continue; fi
  case $file in
    *.cpp | *.h | *.inc) comment="// $line" ;;
    *.xml | *.svg | *.qrc | *.md | *.html) comment="<!-- $line -->" ;;
    *.[1-8]) comment=".\\\" $line" ;;
    *.json | *.jsonl | *.png)
      echo "$file: its format has no comments; list it in tests/licence/exempt.txt" >&2
      exit 1 ;;
    *) comment="# $line" ;;   # CMake, shell, Python, make, desktop entries, lists
  esac
  first=$(head -n 1 "$file")
  if [[ $first == '#!'* || $first == '<?xml'* ]]; then
    { printf '%s\n%s\n' "$first" "$comment"; tail -n +2 "$file"; } >"$file.licence-tmp"
  else
    { printf '%s\n' "$comment"; cat "$file"; } >"$file.licence-tmp"
  fi
  chmod --reference="$file" "$file.licence-tmp"
  mv "$file.licence-tmp" "$file"
done
