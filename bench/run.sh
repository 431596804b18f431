#!/usr/bin/env bash
# The benchmark in one command: installs what is missing (COIN-OR Clp, GNU time,
# the build tools), builds with -DQUORREL_BENCH=ON in build/bench and prints the
# table (also kept in build/bench/table.md). Options go to `quorrel-bench table`,
# e.g. bench/run.sh --count 20 --reps 3 for a quick look.
# With BENCH_BUILD_ONLY=1 it stops after the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"

[ -x "$root/.ci/deps" ] && "$root/.ci/deps"
need=()
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -f /usr/include/coin/ClpSimplex.hpp ] || need+=(coinor-libclp-dev)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORREL_BENCH=ON \
  -DQUORREL_TESTS=OFF >/dev/null
cmake --build "$build" --target quorrel quorrel-bench >/dev/null
[ "${BENCH_BUILD_ONLY:-0}" = 1 ] && exit 0

{
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB; $(g++ --version | head -1);" \
    "Clp $(pkg-config --modversion clp); $(date -u +%Y-%m-%d)"
  echo
  cd "$build"
  "$build/bench/quorrel-bench" table --work "$build/work" "$@"
} | tee "$build/table.md"
