#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for a bounded time, starting
# from the seed corpus in fuzz/corpus/<target> and keeping what it learns in
# the build directory (the repository's seeds are never rewritten).
#   fuzz/run.sh [seconds per target]     (default 60; FUZZ_SECONDS likewise)
# A crash or property mismatch stops with the reproducing input saved under
# <build>/artifacts/ and a non-zero exit; rerun it with
#   <build>/fuzz-<target> <artifact>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
# The release's default clang (package clang); FUZZ_CXX picks another.
cxx=${FUZZ_CXX:-$(command -v clang++ || true)}
[[ -n "$cxx" ]] || { echo "fuzz/run.sh: no clang++; install clang and libclang-rt-dev" >&2; exit 1; }

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

mkdir -p "$build/artifacts"
status=0
for target in operand_number operand_integer result_format; do
  exe="$build/fuzz-${target//_/-}"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  echo "fuzz-${target//_/-}: ${seconds}s"
  # Operand texts may be pasted at any length; 8 KiB reaches the 80-bit
  # overflow of a mantissa (about 4933 digits) and the 10^5120 division.
  if "$exe" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/${target}-" \
       "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed 's/^/  /'
  else
    status=1
    echo "  FAILED; log: $log" >&2
    grep -A6 -E 'MISMATCH|ERROR: |runtime error' "$log" | head -30 >&2 || true
    ls "$build"/artifacts/"${target}"-* 2>/dev/null | sed 's/^/  input: /' >&2 || true
  fi
done
exit $status
