#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file states its licence on its first line, or on its second
# after a "#!" or "<?xml" line: "SPDX-License-Identifier: GPL-3.0-or-later",
# inside whatever comment its format has. The files are git's tracked ones,
# or in a tree without git every file outside build folders; exempt.txt lists
# the few that cannot or need not carry the line, each with its reason.
#
#   spdx_test.sh <source dir> <exempt list>
set -euo pipefail
src=$1
exempt=$2
line='SPDX-License-Identifier: GPL-3.0-or-later'

if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$src" ls-files)
else
  mapfile -t files < <(cd "$src" && find . -path ./build -prune -o -path ./.git -prune \
                         -o -type f -print | sed 's:^\./::' | sort)
fi
mapfile -t patterns < <(grep -v '^#' "$exempt" | awk 'NF { print $1 }')

missing=()
checked=0
for file in "${files[@]}"; do
  [[ -f "$src/$file" ]] || continue   # deleted in the work tree, not yet committed
  skip=0
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ $file == $pattern ]] && { skip=1; break; }
  done
  (( skip )) && continue
  checked=$((checked + 1))
  mapfile -t -n 2 top <"$src/$file"
  first=${top[0]:-}
  if [[ $first == '#!'* || $first == '<?xml'* ]]; then first=${top[1]:-}; fi
  [[ $first == *"$line"* ]] || missing+=("$file")
done

if (( ${#missing[@]} )); then
  echo "FAIL: ${#missing[@]} of $checked files lack \"$line\" at the top" \
       "(or an entry with a reason in $exempt):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "tools/add-licence-line.sh <file>... adds it." >&2
  exit 1
fi
echo "$checked files carry the licence line; ${#patterns[@]} exemptions"
