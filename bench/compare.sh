#!/usr/bin/env bash
# This checkout's outputs against an older commit's, in one command: builds both
# (release, the two programs only), converts the standard sets, generates
# networks, makes damaged and nudged files and folders for the dialogue's edge
# cases, and runs bench/compare.py over all of it, which prints the table
# (also kept in WORK/table.md).
#
#   bench/compare.sh COMMIT [--quick] [compare.py option...]
#
# --quick takes the smaller sets only (UBO10 to UBO200, J10, j30, generated
# networks up to 1,000 activities). BENCH_SETS=DIR names the folder of the
# standard sets (default ../shared/benchmarks beside the checkout);
# COMPARE_WORK=DIR the scratch folder (default /tmp/quorrel-compare). The
# exit status is compare.py's: 1 when anything differs beyond what it expects.
set -euo pipefail
[ $# -ge 1 ] || { sed -n '2,14p' "$0"; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(git -C "$root" rev-parse --short "$1")
shift
quick=0
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
sets=$(realpath -m "${BENCH_SETS:-$root/../shared/benchmarks}")
work=${COMPARE_WORK:-/tmp/quorrel-compare}
new=$(git -C "$root" rev-parse --short HEAD)
mkdir -p "$work"

build() { # source folder, build folder
  nice cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORREL_TESTS=OFF >/dev/null
  nice cmake --build "$2" -j4 --target quorrel quorrel-tool >/dev/null
}
if [ ! -x "$work/old-$old/build/tools/quorrel-tool" ]; then
  rm -rf "$work/old-$old"
  mkdir -p "$work/old-$old/src"
  git -C "$root" archive "$old" | tar -x -C "$work/old-$old/src"
  build "$work/old-$old/src" "$work/old-$old/build"
fi
# The new programs copied out, so that a rebuild during the run changes nothing.
build "$root" "$work/build-new"
rm -rf "$work/new-$new"
mkdir -p "$work/new-$new/tools"
cp "$work/build-new/quorrel" "$work/new-$new/"
cp "$work/build-new/tools/quorrel-tool" "$work/new-$new/tools/"

cmp=("$root/bench/compare.py")
data="$work/data"
rm -rf "$data"
mkdir -p "$data"
if [ $quick = 1 ]; then
  names=(UBO10 UBO20 UBO50 UBO100 UBO200 J10 j30)
  generate=("100 50 1" "1000 20 2" "300 20 6 --lags -5,10 --maxlags 0.3")
else
  names=(UBO10 UBO20 UBO50 UBO100 UBO200 UBO500 UBO1000 J10 J20 J30 C D j30 j60 j90 j120)
  generate=("100 50 1" "1000 20 2" "10000 4 3" "100000 2 4" "500 20 5 --maxlags 0.2"
    "300 20 6 --lags -5,10 --maxlags 0.3")
fi
convert=()
for n in "${names[@]}"; do [ -d "$sets/$n" ] && convert+=("$sets/$n"); done

# Damaged files from the fuzz corpus and a few standard instances; nudged ones
# (numbers moved a little, so that most still read) from converted and
# generated instances, also as one set of D<n>.gpr files.
small=()
for n in UBO10 J10 j30; do
  [ -d "$sets/$n" ] && small+=($(find "$sets/$n" -type f \( -iname '*.sch' -o -iname '*.sm' \) | sort | sed -n 1,3p))
done
"${cmp[@]}" --mutate 400 --seed 7 --out "$data/mutants" "$root"/tests/fuzz/corpus/*.{gpr,sch,sm,json} \
  "$root"/tests/fuzz/regressions/*.gpr "$root"/tests/golden/instances/*.gpr "$root"/examples/D3.gpr \
  "$root"/examples/house.json "${small[@]}"
mkdir -p "$data/seed"
k=0
for f in "${small[@]}"; do
  k=$((k + 1))
  "$work/old-$old/build/tools/quorrel-tool" convert "$f" --out "$data/seed/c$k" >/dev/null
done
"$work/old-$old/build/tools/quorrel-tool" generate --activities 60 --count 6 --seed 9 --lags -5,10 \
  --maxlags 0.3 --out "$data/seed/g" >/dev/null
"${cmp[@]}" --mutate 600 --seed 11 --nudge 6 --out "$data/nudged" "$data"/seed/*/D*.gpr \
  "$root"/tests/fuzz/corpus/valid-*.gpr "$root"/examples/D[1-5].gpr
mkdir -p "$data/nudgedset"
k=0
for f in $(ls "$data/nudged" | sort -V); do
  k=$((k + 1))
  cp "$data/nudged/$f" "$data/nudgedset/D$k.gpr"
done

# The dialogue's folders: a range with a gap and a bad file, one bad file alone,
# and none at all.
mkdir -p "$data/dialogue/gaps" "$data/dialogue/bad" "$data/dialogue/none"
cp "$root"/examples/D1.gpr "$root"/examples/D2.gpr "$root"/examples/D4.gpr "$data/dialogue/gaps/"
printf '3 0\n0 1 2 1 x\n' > "$data/dialogue/gaps/D5.gpr"
cp "$data/dialogue/gaps/D5.gpr" "$data/dialogue/bad/D1.gpr"

solve=()
for n in UBO10 UBO500 UBO1000 J30 j30 j120; do [ -d "$sets/$n" ] && solve+=("$sets/$n"); done
[ $quick = 1 ] && solve=("${solve[@]:0:1}")
args=(--sets "$root/examples" "$root/tests/golden/instances" "$data/nudgedset"
  --each "$root/tests/fuzz/corpus" "$root/tests/fuzz/regressions" "$root/tests/golden/instances"
  "$data/mutants" "$data/nudged" --dialogue "$data"/dialogue/{gaps,bad,none}
  --work "$work/run" --generate "${generate[@]}")
[ ${#convert[@]} -gt 0 ] && args+=(--convert "${convert[@]}")
[ ${#solve[@]} -gt 0 ] && args+=(--solve "${solve[@]}")
echo "old $old, new $new (this checkout's HEAD$(git -C "$root" diff --quiet || echo ' and its changes'))"
rm -rf "$work/run"
status=0
"${cmp[@]}" "$work/old-$old/build" "$work/new-$new" "${args[@]}" "$@" | tee "$work/table.md" || status=$?
exit $status
