#!/usr/bin/env python3
"""The search with resources on the standard sets: a table, not a timed test.

    bench/resources.py [--limit S] [--jobs N] [SET...]     (default: J10 J20 j30, 10 s)

Each instance gets the drawn cash flows of quorrel-tool solve (pctneg 50, seed
0, rate 0.01) and the deadline of its set's optimum.csv: the known minimal
makespan with resources plus 10 % (rounded up); for a range "lo..hi" the upper
end, a makespan that is known to be met. An instance marked unsat there has no
schedule at any deadline; it gets the deadline 2000, far beyond every makespan
of these sets. Prints, per set: the instances, how many were proven optimal or
infeasible, how many ended feasible or unknown, the largest and mean time of
the proven ones, the mean gap of those left open, the unsat ones reported
feasible (must be 0), and the heuristic's mean and largest gap to the proven
optimum.
"""
import argparse
import csv
import io
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
tool = os.path.join(root, "build", "release", "tools", "quorrel-tool")
sets = os.path.join(root, "..", "shared", "benchmarks")


def deadline(optimum):
    if optimum == "unsat":
        return 2000
    makespan = int(optimum.split("..")[-1])
    return makespan + (makespan + 9) // 10


def solve(path, optimum, limit):
    out = subprocess.run([tool, "solve", path, "--resources", "--verify", "--format", "csv",
                          "--deadline", str(deadline(optimum)), "--time-limit", str(limit)],
                         capture_output=True, text=True).stdout
    row = next(csv.DictReader(io.StringIO(out)))
    row["optimum"] = optimum
    return row


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--limit", type=float, default=10.0)
    a.add_argument("--jobs", type=int, default=2)
    a.add_argument("sets", nargs="*", default=["J10", "J20", "j30"])
    o = a.parse_args()
    print(f"time limit {o.limit:g} s per instance, {o.jobs} instances at a time\n")
    print("| set | instances | proven optimal | proven infeasible | feasible | unknown "
          "| proven: max s | proven: mean s | open: mean gap | unsat reported feasible "
          "| heuristic gap: mean | heuristic gap: max | check failed |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name in o.sets:
        folder = os.path.join(sets, name)
        with open(os.path.join(folder, "optimum", "optimum.csv")) as f:
            listed = [(r["problem"], r["optimum"].strip()) for r in csv.DictReader(f)]
        with ThreadPoolExecutor(o.jobs) as pool:
            rows = list(pool.map(lambda x: solve(os.path.join(folder, x[0]), x[1], o.limit), listed))
        count = lambda s: sum(1 for r in rows if r["status"] == s)
        proven = [r for r in rows if r["status"] in ("optimal", "infeasible")]
        times = [float(r["seconds"]) for r in proven]
        open_ = [float(r["gap"]) for r in rows if r["status"] == "feasible"]
        hgap = [(float(r["npv"]) - float(r["heuristic"] or "nan")) / max(1.0, abs(float(r["npv"])))
                for r in rows if r["status"] == "optimal" and r["heuristic"]]
        nohs = sum(1 for r in rows if r["status"] == "optimal" and not r["heuristic"])
        unsatfeasible = sum(1 for r in rows if r["optimum"] == "unsat" and r["status"] == "feasible")
        failed = sum(1 for r in rows if r["check"] == "failed")
        mean = lambda v: sum(v) / len(v) if v else 0.0
        print(f"| {name} | {len(rows)} | {count('optimal')} | {count('infeasible')} "
              f"| {count('feasible')} | {count('unknown')} | {max(times, default=0):.3f} "
              f"| {mean(times):.4f} | {100 * mean(open_):.1f} % | {unsatfeasible} "
              f"| {100 * mean(hgap):.2f} % ({nohs} without a heuristic schedule) "
              f"| {100 * max(hgap, default=0):.1f} % | {failed} |")
        sys.stdout.flush()


main()
