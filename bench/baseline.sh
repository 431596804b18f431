#!/usr/bin/env bash
# The solve times and iteration counts as the program itself reports them, for
# the generated sets of 100, 500 and 1000 activities (100 instances each, the
# same instances as the benchmark table), at pctneg 50, offset 10, interest
# 0.01: median nriter and median time from output.txt, and the wall clock of
# the whole run of quorrel with the answers piped in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
BENCH_BUILD_ONLY=1 "$root/bench/run.sh"
count=${1:-100}

median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '| activities | instances | median nriter | median reported time (s) | whole run wall (s) |\n'
printf '|---|---|---|---|---|\n'
for n in 100 500 1000; do
  dir="$build/baseline/gen$n"
  rm -rf "$dir"
  "$build/bench/quorrel-bench" write "$dir" "$n" "$count"
  cd "$dir"
  t0=$(date +%s.%N)
  printf '1\n%d\n50\n10\n0.01\n' "$count" | "$build/quorrel" >console.txt
  t1=$(date +%s.%N)
  # records "%5d %5d %8.2lf %11.4f": number, nriter, npv, time
  iters=$(awk 'NF == 4 && $1 ~ /^[0-9]+$/ {print $2}' output.txt | median)
  times=$(awk 'NF == 4 && $1 ~ /^[0-9]+$/ {print $4}' output.txt | median)
  solved=$(awk 'NF == 4 && $1 ~ /^[0-9]+$/' output.txt | wc -l)
  printf '| %d | %d | %s | %s | %.3f |\n' "$n" "$solved" "$iters" "$times" "$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')"
done
