#!/usr/bin/env bash
# The benchmark in one command: installs what is missing (COIN-OR Clp, GNU time,
# the build tools), builds with -DQUORREL_BENCH=ON in build/bench and prints the
# tables (also kept in build/bench/tables.md).
#
#   bench/run.sh                every table, quick: about 2 minutes
#   bench/run.sh --full         every table at the sizes of bench/README.md: about 4 minutes
#                               (the first run of either also generates the networks)
#   bench/run.sh TABLE [OPTION...]   one table (table, whole, scale or threads) with the
#                               options of `quorrel-bench` (build/bench/bench/quorrel-bench)
#
# BENCH_SETS=DIR names the folder of the UBO500 and UBO1000 sets (default
# ../shared/benchmarks beside the checkout). With BENCH_BUILD_ONLY=1 it stops
# after the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"

"$root/.ci/deps" bench

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORREL_BENCH=ON \
  -DQUORREL_TESTS=OFF >/dev/null
cmake --build "$build" --target quorrel-bench >/dev/null
[ "${BENCH_BUILD_ONLY:-0}" = 1 ] && exit 0

bench="$build/bench/quorrel-bench"
common=(--work "$build/work")
[ -n "${BENCH_SETS:-}" ] && common+=(--sets "$BENCH_SETS")

machine() {
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "$(nproc) cores ($(lscpu | sed -n 's/^Thread(s) per core: *//p') thread(s) per core," \
    "L3 $(lscpu | sed -n 's/^L3 cache: *//p'), hypervisor $(lscpu | sed -n 's/^Hypervisor vendor: *//p'))," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB; $(uname -sr); $(g++ --version | head -1);" \
    "Clp $(pkg-config --modversion clp); $(date -u '+%Y-%m-%d %H:%M UTC');" \
    "commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown);" \
    "load average at the start $(cut -d' ' -f1-3 /proc/loadavg)"
}

{
  status=0
  load() { echo "(load average $(cut -d' ' -f1 /proc/loadavg) at the start)"; }
  machine
  cd "$build"
  if [ $# -gt 0 ] && [ "$1" != --full ]; then
    table=$1
    shift
    echo
    "$bench" "$table" "${common[@]}" "$@" || status=1
  else
    if [ "${1:-}" = --full ]; then
      t=(--count 100 --reps 5) w=(--runs 5 --count 100) s=(--count 3) h=(--instances 10000 --runs 3)
    else
      t=(--count 20 --reps 3) w=(--runs 3 --count 20) s=(--count 3) h=(--instances 2000 --runs 2)
    fi
    echo; echo "### Search and Clp, instance by instance $(load)"; echo
    "$bench" table "${common[@]}" "${t[@]}" || status=1
    echo; echo "### Whole runs (UBO500 and generated 1000: pctneg 50, offset 10, interest 0.01) $(load)"; echo
    "$bench" whole "${common[@]}" "${w[@]}" || status=1
    echo; echo "### Scale (quorrel-tool generate; pctneg 50, offset 10, interest 0.01) $(load)"; echo
    "$bench" scale "${common[@]}" "${s[@]}" || status=1
    echo; echo "### Workers (QUORREL_THREADS; pctneg 50, offset 10, interest 0.01) $(load)"; echo
    "$bench" threads "${common[@]}" "${h[@]}" || status=1
  fi
  exit $status
} | tee "$build/tables.md"
exit ${PIPESTATUS[0]}
