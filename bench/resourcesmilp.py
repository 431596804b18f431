"""The peer of the benchmark with resources: a time-indexed MILP of the same
problem, written as an LP file and solved with CBC (Debian's coinor-cbc).

x[j][t] = 1 when activity j starts at t, for t in its window [ES_j, LS_j] (the
longest paths from the start and to the end under the deadline). Each
activity starts once; an arc i -> j with lag L (the solver's lags, normalised
as its own: nothing before the start, nothing after the end) holds in the
disaggregated form: by any time t, j may have started only if i has started
by t - L (for windows over 200 long, the aggregated sum of t x); at every
time t, what the activities running at t use of each resource is within its
capacity. The objective is the NPV: sum of cf_j exp(-rate (t + d_j)) x[j][t].
"""
import json
import math
import os
import re
import subprocess
import tempfile
import time


def load(path):
    """A project file as convert --to json writes it: ids 1..n, start 1, end n."""
    with open(path) as f:
        doc = json.load(f)
    ids = [str(a["id"]) for a in doc["activities"]]
    at = {i: k for k, i in enumerate(ids)}
    res = [str(r["id"]) for r in doc.get("resources", [])]
    rat = {r: k for k, r in enumerate(res)}
    cap = [r["capacity"] for r in doc.get("resources", [])]
    dur = [a["duration"] for a in doc["activities"]]
    cf = [a.get("cashflow", 0.0) for a in doc["activities"]]
    req = [[0] * len(res) for _ in ids]
    for k, a in enumerate(doc["activities"]):
        for r, v in a.get("demands", {}).items():
            req[k][rat[r]] = v
    arcs = []
    for r in doc.get("relations", []):
        assert r.get("type") == "SS" and "max" not in r
        arcs.append((at[str(r["from"])], at[str(r["to"])], r["min"]))
    return dict(n=len(ids), dur=dur, cf=cf, req=req, cap=cap, arcs=arcs,
                start=at[str(doc["start"])], end=at[str(doc["end"])])


def normalise(m):
    """The solver's normalisation of the listed arcs."""
    s, e = m["start"], m["end"]
    m["arcs"] = [(i, j, max(L, 0) if i == s and j != s else
                  max(L, m["dur"][i]) if j == e and i != e else L) for i, j, L in m["arcs"]]


def windows(m, deadline):
    n, big = m["n"], 10 ** 9
    es = [-big] * n
    es[m["start"]] = 0
    ls = [big] * n
    ls[m["end"]] = deadline
    ls[m["start"]] = 0
    for _ in range(n + 1):
        changed = False
        for i, j, L in m["arcs"]:
            if es[i] > -big and es[i] + L > es[j]:
                es[j] = es[i] + L
                changed = True
            if ls[j] < big and ls[j] - L < ls[i]:
                ls[i] = ls[j] - L
                changed = True
        if not changed:
            break
    else:
        return None  # a cycle of positive length
    if any(a > b for a, b in zip(es, ls)):
        return None
    return es, ls


def writelp(m, deadline, rate, path):
    w = windows(m, deadline)
    if w is None:
        return None
    es, ls = w
    n, dur = m["n"], m["dur"]
    var = lambda j, t: f"x{j}_{t}"
    lines = ["Minimize", " obj:"]
    terms = []
    for j in range(n):
        for t in range(es[j], ls[j] + 1):
            c = -m["cf"][j] * math.exp(-rate * (t + dur[j]))
            if c != 0:
                terms.append(f" {c:+.15g} {var(j, t)}")
    if not terms:
        terms.append(f" +0 {var(m['start'], 0)}")
    lines += ["".join(terms[k:k + 8]) for k in range(0, len(terms), 8)]
    lines.append("Subject To")
    for j in range(n):
        lines.append(f" a{j}: " + " + ".join(var(j, t) for t in range(es[j], ls[j] + 1)) + " = 1")
    r = 0
    for i, j, L in m["arcs"]:
        wi, wj = range(es[i], ls[i] + 1), range(es[j], ls[j] + 1)
        if len(wi) * len(wj) > 40000:
            e = " ".join(f"+ {t} {var(j, t)}" for t in wj) + " " + \
                " ".join(f"- {t} {var(i, t)}" for t in wi)
            lines.append(f" p{r}: {e} >= {L}")
            r += 1
            continue
        for t in wj:
            left = [var(j, s) for s in wj if s <= t]
            right = [var(i, s) for s in wi if s <= t - L]
            if len(right) == len(wi):
                continue  # i has surely started by then
            e = " + ".join(left) + "".join(f" - {x}" for x in right)
            lines.append(f" p{r}: {e} <= 0")
            r += 1
    horizon = max(ls[j] + dur[j] for j in range(n))
    for k, c in enumerate(m["cap"]):
        users = [j for j in range(n) if dur[j] > 0 and m["req"][j][k] > 0]
        for t in range(0, horizon + 1):
            e = []
            for j in users:
                for s in range(max(es[j], t - dur[j] + 1), min(ls[j], t) + 1):
                    e.append(f"{m['req'][j][k]} {var(j, s)}")
            if e and sum(m["req"][j][k] for j in users) > c:
                lines.append(f" r{k}_{t}: " + " + ".join(e) + f" <= {c}")
    lines.append("Binary")
    for j in range(n):
        lines.append(" " + " ".join(var(j, t) for t in range(es[j], ls[j] + 1)))
    lines.append("End")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return es, ls


def npvof(m, st, rate):
    return sum(m["cf"][j] * math.exp(-rate * (st[j] + m["dur"][j]))
               for j in range(m["n"] - 1, -1, -1) if m["cf"][j] != 0)


def solve(m, deadline, rate, limit):
    """(status, npv or None, starts or None, seconds)."""
    with tempfile.TemporaryDirectory() as d:
        lp, sol = os.path.join(d, "m.lp"), os.path.join(d, "m.sol")
        began = time.monotonic()
        if writelp(m, deadline, rate, lp) is None:
            return "infeasible", None, None, time.monotonic() - began
        began = time.monotonic()
        out = subprocess.run(["cbc", lp, "-sec", str(limit), "-threads", "1", "-solve",
                              "-solu", sol], capture_output=True, text=True).stdout
        seconds = time.monotonic() - began
        # CBC's own clock, without the start of its process.
        clock = re.search(r"Wallclock seconds\): *([0-9.]+)", out)
        if clock:
            seconds = float(clock.group(1))
        result = re.search(r"Result - (.*)", out)
        result = result.group(1) if result else out[-300:]
        starts = None
        if os.path.exists(sol):
            with open(sol) as f:
                head = f.readline()
                if "nfeasible" not in head and "no integer" not in head.lower():
                    starts = [0] * m["n"]
                    for line in f:
                        parts = line.split()
                        mm = re.match(r"x(\d+)_(-?\d+)$", parts[1]) if len(parts) > 2 else None
                        if mm and float(parts[2]) > 0.5:
                            starts[int(mm.group(1))] = int(mm.group(2))
        if "infeasible" in result.lower():
            return "infeasible", None, None, seconds
        if result.startswith("Optimal"):
            return "optimal", npvof(m, starts, rate), starts, seconds
        if starts is not None and "Stopped" in result:
            return "feasible", npvof(m, starts, rate), starts, seconds
        return "unknown", None, None, seconds
def tinysch(rng, n=5):
    """A random .sch text: n real activities, 1 or 2 resources, arcs with lags
    (a negative one now and then: a maximal lag)."""
    nres = rng.randint(1, 2)
    dur = [0] + [rng.randint(1, 3) for _ in range(n)] + [0]
    succ = {i: [] for i in range(n + 2)}
    for j in range(1, n + 1):
        succ[0].append((j, 0))
        succ[j].append((n + 1, dur[j]))
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            # Precedences forward in index order; backward only maximal lags.
            if i < j and rng.random() < 0.2:
                succ[i].append((j, dur[i]))
            elif i > j and rng.random() < 0.1:
                succ[i].append((j, -rng.randint(dur[j], dur[j] + 4)))
    lines = [f"{n}\t{nres}\t0\t0"]
    for i in range(n + 2):
        s = succ[i]
        lines.append("\t".join([str(i), "1", str(len(s))] + [str(j) for j, _ in s] +
                               [f"[{L}]" for _, L in s]))
    cap = [rng.randint(2, 4) for _ in range(nres)]
    for i in range(n + 2):
        req = [0] * nres if i in (0, n + 1) else [rng.randint(0, 3) for _ in range(nres)]
        lines.append("\t".join([str(i), "1", str(dur[i])] + [str(r) for r in req]))
    lines.append("\t".join(str(c) for c in cap))
    return "\r\n".join(lines) + "\r\n"


def bruteforce(m, deadline, rate, windows, npvof):
    """The best NPV over every whole-number schedule within the windows, or None."""
    w = windows(m, deadline)
    if w is None:
        return None
    es, ls = w
    n = m["n"]
    st = [0] * n
    best = [None]
    order = list(range(n))

    def fits(upto):
        j = order[upto]
        for i, k, L in m["arcs"]:
            if (i == j or k == j) and i in placed and k in placed and st[k] < st[i] + L:
                return False
        for t in range(st[j], st[j] + m["dur"][j]):
            for r, c in enumerate(m["cap"]):
                if sum(m["req"][a][r] for a in placed
                       if st[a] <= t < st[a] + m["dur"][a]) > c:
                    return False
        return True

    placed = set()

    def go(x):
        if x == n:
            v = npvof(m, st, rate)
            if best[0] is None or v > best[0]:
                best[0] = v
            return
        j = order[x]
        for t in range(es[j], ls[j] + 1):
            st[j] = t
            placed.add(j)
            if fits(x):
                go(x + 1)
            placed.discard(j)

    go(0)
    return best[0]
