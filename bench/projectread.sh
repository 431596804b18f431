#!/usr/bin/env bash
# The time to read a project file against its activities: `quorrel-tool check`
# on generated project files (ids, durations, cash flows, a chain of FS
# relations) of 10^4, 10^5 and 10^6 activities, best of three, with the growth
# from one size to the next (10x the activities: about 10x the time is linear).
#
#   bench/projectread.sh [TOOL]     TOOL: build/release/tools/quorrel-tool by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/quorrel-tool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| activities | file (MB) | check (s) | x previous |"
echo "|---:|---:|---:|---:|"
previous=
for n in 10000 100000 1000000; do
  python3 - "$n" "$work/p$n.json" <<'PY'
import json, sys
n, path = int(sys.argv[1]), sys.argv[2]
acts = [{"id": i, "duration": i * 7 % 10, "cashflow": i * 13 % 200 - 100} for i in range(1, n + 1)]
rels = [{"from": i, "to": i + 1} for i in range(1, n)]
json.dump({"activities": acts, "relations": rels}, open(path, "w"))
PY
  best=
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$tool" check "$work/p$n.json" >/dev/null
    t=$(echo "$(date +%s.%N) - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  mb=$(echo "scale=1; $(stat -c %s "$work/p$n.json") / 1000000" | bc)
  growth=-
  [ -n "$previous" ] && growth=$(echo "scale=1; $best / $previous" | bc)
  printf '| %d | %s | %.3f | %s |\n' "$n" "$mb" "$best" "$growth"
  previous=$best
done
