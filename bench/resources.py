#!/usr/bin/env python3
"""The search with resources on the standard sets: a table, not a timed test.

    bench/resources.py [--limit S] [--jobs N] [--milp] [--check N] [SET...]
                       (default: J10 J20 j30, 10 s; QUORREL_TOOL names the tool to run)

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

--milp adds the peer: a time-indexed MILP of the same problem (resourcesmilp.py)
solved by CBC with the same limit, on one thread, and the comparison on the
instances both prove. --check N first checks the peer and the search against
brute force on N tiny random .sch projects (5 activities, 1 or 2 resources).
CBC is Debian's coinor-cbc, installed here when missing.
"""
import argparse
import csv
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resourcesmilp as milp  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
tool = os.environ.get("QUORREL_TOOL", os.path.join(root, "build", "release", "tools", "quorrel-tool"))
sets = os.path.join(root, "..", "shared", "benchmarks")


def deadline(optimum):
    if optimum == "unsat":
        return 2000
    makespan = int(optimum.split("..")[-1])
    return makespan + (makespan + 9) // 10


def solve(path, optimum, limit, peer=False):
    out = subprocess.run([tool, "solve", path, "--resources", "--verify", "--format", "csv",
                          "--deadline", str(deadline(optimum)), "--time-limit", str(limit)],
                         capture_output=True, text=True).stdout
    row = next(csv.DictReader(io.StringIO(out)))
    row["optimum"] = optimum
    if peer:
        with tempfile.TemporaryDirectory() as d:
            # The project file of the same instance, cash flows drawn as solve draws them.
            subprocess.run([tool, "convert", path, "--to", "json", "--out", d, "--pctneg", "50"],
                           capture_output=True, check=True)
            m = milp.load(os.path.join(d, os.listdir(d)[0]))
        milp.normalise(m)
        row["milp"] = milp.solve(m, deadline(optimum), 0.01, limit)
    return row


def check(count):
    """The peer and the search against brute force on tiny projects."""
    rng = random.Random(1)
    agree = {"milp": 0, "search": 0}
    infeasibles = 0
    with tempfile.TemporaryDirectory() as d:
        for k in range(count):
            path = os.path.join(d, f"t{k}.sch")
            with open(path, "w", newline="") as f:
                f.write(milp.tinysch(rng))
            subprocess.run([tool, "convert", path, "--to", "json", "--out", d, "--pctneg", "50",
                            "--force"], capture_output=True, check=True)
            m = milp.load(os.path.join(d, f"t{k}.json"))
            milp.normalise(m)
            # From the earliest end without resources to a few units above it.
            w = milp.windows(m, 1000)
            dl = (w[0][m["end"]] if w else 5) + rng.randint(0, 6)
            best = milp.bruteforce(m, dl, 0.01, milp.windows, milp.npvof)
            infeasibles += best is None
            status, npv, _, _ = milp.solve(m, dl, 0.01, 60)
            near = lambda a, b: a is not None and b is not None and abs(a - b) <= 1e-6 * max(1, abs(b))
            if (best is None and status == "infeasible") or (status == "optimal" and near(npv, best)):
                agree["milp"] += 1
            else:
                print(f"MILP disagrees with brute force on t{k}.sch at deadline {dl}: {status} {npv} against {best}")
            out = subprocess.run([tool, "solve", path, "--resources", "--format", "csv",
                                  "--deadline", str(dl)], capture_output=True, text=True).stdout
            row = next(csv.DictReader(io.StringIO(out)))
            if (best is None and row["status"] == "infeasible") or (
                    row["status"] == "optimal" and near(float(row["npv"]), best)):
                agree["search"] += 1
            else:
                print(f"the search disagrees with brute force on t{k}.sch at deadline {dl}: "
                      f"{row['status']} {row['npv']} against {best}")
    print(f"brute force on {count} tiny projects ({infeasibles} of them without a schedule): "
          f"the MILP agrees on {agree['milp']}, the search on {agree['search']}\n")


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--limit", type=float, default=10.0)
    a.add_argument("--jobs", type=int, default=2)
    a.add_argument("--milp", action="store_true")
    a.add_argument("--check", type=int, default=0)
    a.add_argument("sets", nargs="*", default=["J10", "J20", "j30"])
    o = a.parse_args()
    if (o.milp or o.check) and shutil.which("cbc") is None:
        subprocess.run([os.path.join(root, ".ci", "deps"), "bench"], check=True)
    if o.check:
        check(o.check)
    print(f"time limit {o.limit:g} s per instance, {o.jobs} instances at a time\n")
    print("| set | instances | proven optimal | proven infeasible | feasible | unknown "
          "| proven: max s | proven: mean s | open: mean gap | unsat reported feasible "
          "| heuristic gap: mean | heuristic gap: max | check failed | all: max s |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    peers = []
    for name in o.sets:
        folder = os.path.join(sets, name)
        with open(os.path.join(folder, "optimum", "optimum.csv")) as f:
            listed = [(r["problem"], r["optimum"].strip()) for r in csv.DictReader(f)]
        with ThreadPoolExecutor(o.jobs) as pool:
            rows = list(pool.map(lambda x: solve(os.path.join(folder, x[0]), x[1], o.limit, o.milp),
                                 listed))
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
              f"| {100 * max(hgap, default=0):.1f} % | {failed} "
              f"| {max(float(r['seconds']) for r in rows):.3f} |")
        sys.stdout.flush()
        if o.milp:
            peers.append((name, rows))
    if peers:
        print("\n| set | MILP proven | both proven | search s (both) | MILP s (both) "
              "| total ratio | median ratio | statuses or NPVs that differ "
              "| MILP's feasible: mean gap to ours (count) |")
        print("|---|---|---|---|---|---|---|---|---|")
    for name, rows in peers:
        both = [r for r in rows if r["status"] in ("optimal", "infeasible")
                and r["milp"][0] in ("optimal", "infeasible")]
        ours = sum(float(r["seconds"]) for r in both)
        theirs = sum(r["milp"][3] for r in both)
        mproven = sum(1 for r in rows if r["milp"][0] in ("optimal", "infeasible"))
        mgap = [(float(r["npv"]) - r["milp"][1]) / max(1.0, abs(float(r["npv"])))
                for r in rows if r["milp"][0] == "feasible" and r["npv"]]
        wrong = sum(1 for r in both if r["status"] != r["milp"][0] or (
            r["status"] == "optimal" and abs(float(r["npv"]) - r["milp"][1]) > 1e-6 * max(1, abs(float(r["npv"])))))
        faster = [r["milp"][3] / max(float(r["seconds"]), 1e-6) for r in both]
        faster.sort()
        median = faster[len(faster) // 2] if faster else 0
        print(f"| {name} | {mproven} | {len(both)} | {ours:.2f} | {theirs:.2f} "
              f"| {theirs / max(ours, 1e-9):.0f} | {median:.0f} | {wrong} "
              f"| {100 * (sum(mgap) / len(mgap) if mgap else 0):.1f} % ({len(mgap)}) |")


main()
