#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (every fuzz/<target>_fuzz.cpp) with clang and runs
# each for a bounded time, as many at once as JOBS (default nproc), starting
# from the seed corpus in fuzz/corpus/<target> and keeping what it learns in
# the build directory (the repository's seeds are never rewritten).
#   fuzz/run.sh [seconds per target]     (default 60; FUZZ_SECONDS likewise)
# A crash or property mismatch stops with the reproducing input saved under
# <build>/artifacts/ and a non-zero exit; rerun it with
#   <build>/fuzz-<target> <artifact>
# and, once it is fixed, add it to fuzz/corpus/<target>/: `make test` replays
# every committed input (tests/fuzz/), so it stays fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
jobs=${JOBS:-$(nproc)}
# The release's default clang (package clang); FUZZ_CXX picks another.
cxx=${FUZZ_CXX:-$(command -v clang++ || true)}
[[ -n "$cxx" ]] || { echo "fuzz/run.sh: no clang++; install clang and libclang-rt-dev" >&2; exit 1; }

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

targets=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  targets+=("$name")
done

# Runs one target; its output goes to <build>/<target>.log.
fuzz_one() {
  local target=$1 max_len exe corpus
  exe="$build/fuzz-${target//_/-}"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    # A, the count and r: 21 bytes; longer inputs would only be mutated in
    # bytes the target never reads.
    integer_power) max_len=21 ;;
    # Operand texts may be pasted at any length; 8 KiB reaches the 80-bit
    # overflow of a mantissa (about 4933 digits) and the 10^5120 division.
    *) max_len=8192 ;;
  esac
  "$exe" -max_total_time="$seconds" -max_len=$max_len -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/${target}-" \
    "$corpus" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1
}

mkdir -p "$build/artifacts"
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
declare -A pids=()
for target in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= jobs )); do wait -n || true; done
  fuzz_one "$target" &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  log="$build/$target.log"
  if wait "${pids[$target]}"; then
    echo "fuzz-${target//_/-}: passed"
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed 's/^/  /'
  else
    status=1
    echo "fuzz-${target//_/-}: FAILED; log: $log" >&2
    grep -A6 -E 'MISMATCH|ERROR: |runtime error' "$log" | head -30 >&2 || true
    ls "$build"/artifacts/"${target}"-* 2>/dev/null | sed 's/^/  input: /' >&2 || true
  fi
done
exit $status
