#!/usr/bin/env python3
"""Two builds of quorrel and quorrel-tool, output for output.

Runs an old and a new build side by side and prints a table of what was
compared and what differs:

  bench/compare.py OLD NEW [--sets DIR...] [--convert DIR...] [--generate SET...]
                   [--solve PATH...] [--each DIR...] [--params "P O I"...]
                   [--threads N...] [--jobs 4] [--work DIR] [--show 20]
  bench/compare.py --mutate COUNT [--seed S] [--nudge K] --out DIR FILE...

OLD and NEW are build folders (quorrel and tools/quorrel-tool in them, as
build/release has them) or folders that hold both programs.

  --sets DIR      a folder of D<n>.gpr files: quorrel over 1..largest n with
                  every parameter set at every thread count (console, output.txt,
                  info.out, standard error, exit status), and quorrel-tool solve
                  --format csv --schedule over the folder (rows, standard error,
                  exit status)
  --convert DIR   a benchmark folder (.sch, .sm): quorrel-tool convert by both
                  builds into WORK/convert-old and -new, the files compared byte
                  for byte, then the old build's files taken as --sets
  --generate SET "N K SEED [OPTION...]": quorrel-tool generate --activities N
                  --count K --seed SEED by both builds, compared byte for byte,
                  then taken as --sets (quorrel only up to its 1000 activities)
  --solve PATH    files or folders for quorrel-tool solve only (any format)
  --each DIR      every file of the folder alone: quorrel with it as D1.gpr
                  (threads 1), quorrel-tool solve of it with every parameter set,
                  and quorrel-tool check of it (.csv files are left out)
  --dialogue DIR  quorrel in a copy of the folder (D<n>.gpr files) beside an
                  earlier run's output.txt and info.out, with the answers and
                  QUORREL_THREADS of a table of edge cases: empty and partly
                  missing ranges, answers out of range or not numbers, too few,
                  on one line, with blanks and CR, bad thread counts
  --params        "pctneg offset interest", the answers of the dialogue after
                  the range (default: the four sets below)
  --mutate        writes COUNT damaged copies of the given files into DIR, the
                  same ones for the same seed: numbers replaced by edge values,
                  words dropped, doubled, swapped or garbled, lines dropped or
                  doubled, bytes changed, cut short, line ends and a byte-order
                  mark changed; with --nudge K only 1 to K whole numbers
                  moved by 1 to 20 either way, so that most files still read

Solve times are masked as tests/masktimes.h masks them (the console's and the
record's time, the two figures of the statistics) and the csv column
"seconds". Differences are counted per instance (per file for the tool) and
split into:

  expected (mark)  the new build's check says "the deadline counts from a start
                   mark": such an instance is read and searched again as the
                   numbers fall, where the old build refused it
  expected (note)  the new tool's notes that an option holds over a project
                   file's value ("holds over the file's"), and what the option
                   changed in the rows of a file that the old build read
  different        anything else; each is listed with its first lines

An old csv schedule in the layout before the tool numbered activities as the
file does (columns index ... id) is put into the new layout first (activity
is id, else index + 1, index for a .sch file, "(start)" or "(end)" for the two
added around a project file) and the table says so.

The exit status is 1 when anything is "different", else 0. Everything runs at
nice 10, at most --jobs comparisons at a time.
"""

import argparse
import concurrent.futures
import csv
import difflib
import filecmp
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

DEFAULT_PARAMS = ["50 10 0.01", "0 0 0.01", "100 1001 0.05", "30 -3 0.001"]
MARK = "the deadline counts from a start mark"
NOTE = re.compile(r"holds over the file's")

# tests/masktimes.h, line for line.
CONSOLE = re.compile(r"^( +\S+   optimal  +-?\d+\.\d\d) +\d+\.\d{3}$")
RECORD = re.compile(r"^( *-?\d+ +\d+ +-?\d+\.\d\d) +\d+\.\d{4}$")
STATISTICS = re.compile(
    r"^( Average computation time \(seconds\)    : ) +\d+\.\d{3}(  \(standard deviation : ) +\d+\.\d{3}\)$"
)


def mask(line):
    line = CONSOLE.sub(r"\1      #.###", line)
    line = RECORD.sub(r"\1      #.####", line)
    return STATISTICS.sub(r"\1   #.###\2   #.###)", line)


GPR = re.compile(r"^D(\d+)\.gpr$")


def natural(name):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def programs(folder):
    q = os.path.join(folder, "quorrel")
    for t in (os.path.join(folder, "tools", "quorrel-tool"), os.path.join(folder, "quorrel-tool")):
        if os.path.isfile(q) and os.path.isfile(t):
            return os.path.abspath(q), os.path.abspath(t)
    sys.exit(f"compare: no quorrel and quorrel-tool in {folder}")


def run(cmd, cwd=None, stdin=b"", env=None, timeout=1800):
    e = dict(os.environ)
    e.update(env or {})
    try:
        p = subprocess.run(cmd, cwd=cwd, input=stdin, capture_output=True, env=e, timeout=timeout)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        return "timeout", "", ""


def lines(text):
    return text.split("\n")


def gprfiles(folder):
    found = {}
    for name in os.listdir(folder):
        m = GPR.match(name)
        if m:
            found[int(m.group(1))] = name
    return found


class Marks:
    """Whether the new build's check of a file names the start mark."""

    def __init__(self, tool):
        self.tool = tool
        self.seen = {}

    def __call__(self, path):
        if path not in self.seen:
            _, out, _ = run([self.tool, "check", path])
            self.seen[path] = MARK in out
        return self.seen[path]


class Outcome:
    def __init__(self, kind, label, params, threads):
        self.kind, self.label, self.params, self.threads = kind, label, params, threads
        self.units = 0  # instances or files compared, and each run as a whole
        self.keys = set()  # the instances or files
        self.same = 0
        self.mark = 0
        self.note = 0
        self.relaid = False
        self.added = []  # csv columns that only the new build writes
        self.diffs = []  # (unit, diff shown, kind of difference)
        self.expected = []  # ("mark" or "note", unit, diff shown, kind)


SEP = "\x1f"  # between the cells of a csv row in the lines compared
ROW = re.compile(r"^(solve \[[^]]*\] )?row ")
PATH = re.compile(r"\S*/\S+|\S+\.(gpr|sch|sm|json)\b", re.I)
NUMBER = re.compile(r"-?\d+(\.\d+)?(e-?\d+)?")


def shown(line):
    return line.replace(SEP, ",")


def udiff(old, new, limit=12):
    d = list(difflib.unified_diff(old, new, "old", "new", lineterm="", n=1))
    return [shown(l) for l in d[2 : 2 + limit]] + (["..."] if len(d) > 2 + limit else [])


def norm(line):
    line = re.sub(r"\[[^]]*\] ", "", shown(line))
    line = NUMBER.sub("N", PATH.sub("F", line))
    return re.sub(r"N(, N)+(, \.\.\.)?", "N, ...", line)[:160]


def signature(old, new, header, reasons):
    """What kind of difference: the csv columns that changed in rows that
    pair up, else the lines gone and added with paths and numbers masked."""
    sig = set()
    m = difflib.SequenceMatcher(a=old, b=new, autojunk=False)
    for tag, i1, i2, j1, j2 in m.get_opcodes():
        a, b = old[i1:i2], new[j1:j2]
        if tag == "equal":
            continue
        ra, rb = [x for x in a if ROW.match(x)], [y for y in b if ROW.match(y)]
        if ra and len(ra) == len(rb):
            for x, y in zip(ra, rb):
                cx, cy = ROW.sub("", x).split(SEP), ROW.sub("", y).split(SEP)
                names = [header[i] if i < len(header) else str(i)
                         for i in range(max(len(cx), len(cy)))
                         if (cx[i] if i < len(cx) else None) != (cy[i] if i < len(cy) else None)]
                sig.add("csv columns changed: " + ",".join(names))
            a, b = [x for x in a if x not in ra], [y for y in b if y not in rb]
        for x in a:
            sig.add("- " + norm(x))
        for y in b:
            text = y.split("stderr: ", 1)[1] if "stderr: " in y else None
            sig.add("+ stderr: the row's reason as well" if text in reasons else "+ " + norm(y))
    return " | ".join(sorted(sig))


def settle(o, key, old, new, marked, noted=False, path=None, header=(), reasons=()):
    """Counts one unit of comparison."""
    o.units += 1
    if key != "(run)":
        o.keys.add(key)
    where = key if path is None else path
    if old == new:
        if noted:
            o.note += 1
            o.expected.append(("note", where, [], "the note alone"))
        else:
            o.same += 1
        return
    case = (where, udiff(old, new), signature(old, new, list(header), set(reasons)))
    if marked():
        o.mark += 1
        o.expected.append(("mark",) + case)
    elif noted:
        o.note += 1
        o.expected.append(("note",) + case)
    else:
        o.diffs.append(case)


# quorrel ----------------------------------------------------------------


def quorrelrun(prog, pairs, last, params, threads, scratch, answers=None, before=()):
    """One run in a folder of its own that holds the files (path, name), and
    the files (name, text) of an earlier run."""
    d = tempfile.mkdtemp(dir=scratch)
    try:
        for src, name in pairs:
            try:
                os.link(src, os.path.join(d, name))
            except OSError:
                shutil.copyfile(src, os.path.join(d, name))
        for name, text in before:
            with open(os.path.join(d, name), "w") as h:
                h.write(text)
        if answers is None:
            p, o, i = params.split()
            answers = f"1\n{last}\n{p}\n{o}\n{i}\n"
        rc, out, err = run([prog], cwd=d, stdin=answers.encode(), env={"QUORREL_THREADS": str(threads)})
        got = {"rc": str(rc), "console": out, "stderr": err}
        for f in ("output.txt", "info.out"):
            try:
                with open(os.path.join(d, f), encoding="latin-1") as h:
                    got[f] = h.read()
            except OSError:
                got[f] = "(none)"
        return got
    finally:
        shutil.rmtree(d, ignore_errors=True)


INSTANCE = {
    "console": re.compile(r"^\s+D(\d+)\s"),
    "output.txt": re.compile(r"^\s+(\d+)\s"),
    "info.out": re.compile(r"^\s*(\d+) :"),
    "stderr": re.compile(r"^D(\d+)\.gpr:"),
}


def byinstance(got):
    groups = {}
    for stream in ("console", "output.txt", "info.out", "stderr"):
        for line in lines(got[stream]):
            m = INSTANCE[stream].match(line)
            key = int(m.group(1)) if m else None
            groups.setdefault(key, []).append(f"{stream}: {mask(line)}")
    groups.setdefault(None, []).append(f"exit status {got['rc']}")
    return groups


def comparequorrel(job):
    old, new, folder, params, threads, scratch, marks = job
    files = gprfiles(folder)
    last = max(files) if files else 1
    pairs = [(os.path.join(folder, n), n) for n in sorted(files.values(), key=natural)]
    o = Outcome("quorrel", folder, params, threads)
    a = byinstance(quorrelrun(old, pairs, last, params, threads, scratch))
    b = byinstance(quorrelrun(new, pairs, last, params, threads, scratch))
    # The run as a whole last: its exit status may follow a marked instance.
    for key in sorted(set(a) | set(b), key=lambda k: 1 << 62 if k is None else k):
        path = os.path.join(folder, f"D{key}.gpr") if key is not None else None
        marked = (lambda: os.path.isfile(path) and marks(path)) if path else (lambda: o.mark > 0)
        settle(o, f"D{key}" if key is not None else "(run)", a.get(key, []), b.get(key, []), marked,
               path=f"{path or folder} [{params}, threads {threads}]")
    return o


# quorrel-tool solve ------------------------------------------------------


def relay(header, rows, newheader, newrows):
    """Both row sets on the columns that both builds write, by name, an old
    schedule that numbered from 0 put into the new numbering first; and the
    columns that only the new build writes."""
    relaid = "index" in header and "activity" in newheader
    had = set(header) | ({"activity"} if relaid else set())
    keep = [c for c in newheader if c in had]
    out = []
    fi = header.index("file") if "file" in header else 0
    ii = header.index("index") if relaid else None
    di = header.index("id") if "id" in header else None
    for r in rows:
        d = dict(zip(header, r))
        if relaid and len(r) > ii and r[ii] != "":
            if di is not None and len(r) > di and r[di] != "":
                d["activity"] = r[di]
            elif r[fi].lower().endswith(".json"):  # the start and end added around it
                d["activity"] = "(start)" if r[ii] == "0" else "(end)"
            else:
                base = 0 if r[fi].lower().endswith(".sch") else 1
                d["activity"] = str(int(r[ii]) + base)
        out.append([d.get(k, "") for k in keep])
    new = [[dict(zip(newheader, r)).get(k, "") for k in keep] for r in newrows]
    if not header or not newheader:  # one build wrote no rows: compare them as they are
        return header, rows, newheader, newrows, False, []
    return keep, out, keep, new, relaid, [c for c in newheader if c not in had]


def solverun(tool, paths, params, threads):
    p, o, i = params.split()
    cmd = [tool, "solve", *paths, "--format", "csv", "--schedule", "--pctneg", p,
           "--deadline-offset", o, "--interest", i, "--jobs", str(threads)]
    return run(cmd)


def rowsof(text):
    r = list(csv.reader(io.StringIO(text)))
    return (r[0], r[1:]) if r else ([], [])


def reasonsof(header, rows):
    """The texts "file: reason" of rows that carry a reason."""
    if "reason" not in header:
        return set()
    i = header.index("reason")
    return {f"{r[0]}: {r[i]}" for r in rows if len(r) > i and r[i]}


def comparesolve(job):
    old, new, paths, params, threads, marks, label = job
    o = Outcome("tool solve", label, params, threads)
    rca, outa, erra = solverun(old, paths, params, threads)
    rcb, outb, errb = solverun(new, paths, params, threads)
    ha, ra = rowsof(outa)
    hb, rb = rowsof(outb)
    ha, ra, hb, rb, o.relaid, o.added = relay(ha, ra, hb, rb)
    sec = hb.index("seconds") if "seconds" in hb else None

    def group(header, rows, err, dropnotes):
        g = {None: [f"exit status", "header " + ",".join(header)]}
        order = []
        for r in rows:
            if sec is not None and len(r) > sec:
                r = r[:sec] + ["#"] + r[sec + 1 :]
            f = r[0] if r else ""
            if f not in g:
                g[f] = []
                order.append(f)
            g[f].append("row " + SEP.join(r))
        notes = set()
        for line in lines(err):
            if dropnotes and NOTE.search(line):
                notes.add(line.split(":", 1)[0])
                continue
            f = next((k for k in order if line.startswith(k + ":")), None)
            g.setdefault(f, []).append("stderr: " + line)
        g[None].append("order " + " ".join(order))
        return g, notes

    unread = {r[0] for r in ra if len(r) > 1 and r[1] == "bad file"}
    a, _ = group(ha, ra, erra, False)
    b, notes = group(hb, rb, errb, True)
    a[None][0] = f"exit status {rca}"
    b[None][0] = f"exit status {rcb}"
    # The run as a whole last: its exit status may follow a marked or noted file.
    for key in sorted(set(a) | set(b), key=lambda k: [chr(0x10FFFF)] if k is None else natural(k)):
        marked = (lambda k=key: (os.path.isfile(k) and marks(k)) if k is not None else o.mark > 0)
        # A note excuses what the option changed, not a file that the old
        # build could not read at all.
        noted = key in notes and key not in unread if key is not None else o.note > 0
        settle(o, key or "(run)", a.get(key, []), b.get(key, []), marked, noted,
               path=f"{key or label} [{params}, jobs {threads}]", header=hb, reasons=reasonsof(hb, rb))
    return o


# each file alone ---------------------------------------------------------


def compareeach(job):
    old, new, path, paramsets, scratch, marks, label = job
    o = Outcome("each file", label, "all", 1)
    a, b = [], []
    noted = False
    reasons, header = set(), []
    unread = False
    for params in paramsets:
        for (q, _), out in ((old, a), (new, b)):
            got = quorrelrun(q, [(path, "D1.gpr")], 1, params, 1, scratch)
            out += [f"quorrel [{params}] {k}: {mask(l)}"
                    for k in ("rc", "console", "output.txt", "info.out", "stderr")
                    for l in lines(got[k])]
        nrc, nout, nerr = solverun(new[1], [path], params, 1)
        orc, oout, oerr = solverun(old[1], [path], params, 1)
        hb, rb = rowsof(nout)
        ha, ra = rowsof(oout)
        ha, ra, hb, rb, relaid, added = relay(ha, ra, hb, rb)
        o.relaid |= relaid
        o.added = sorted(set(o.added) | set(added))
        unread |= any(len(r) > 1 and r[1] == "bad file" for r in ra)
        for rc, h, rows, err, out in ((orc, ha, ra, oerr, a), (nrc, hb, rb, nerr, b)):
            sec = h.index("seconds") if "seconds" in h else None
            rows = [r[:sec] + ["#"] + r[sec + 1 :] if sec is not None and len(r) > sec else r
                    for r in rows]
            out += [f"solve [{params}] exit status {rc}", "solve header " + ",".join(h)]
            out += [f"solve [{params}] row " + SEP.join(r) for r in rows]
            if out is b:
                reasons |= reasonsof(h, rows)
                header = h
            for l in lines(err):
                if out is b and NOTE.search(l):
                    noted = True
                else:
                    out.append(f"solve [{params}] stderr: {l}")
    for (_, t), out in ((old, a), (new, b)):
        rc, so, se = run([t, "check", path])
        out += [f"check exit status {rc}"] + ["check: " + l for l in lines(so)]
        for l in lines(se):
            if out is b and NOTE.search(l):
                noted = True
            else:
                out.append("check stderr: " + l)
    settle(o, path, a, b, lambda: marks(path), noted and not unread, path=path, header=header,
           reasons=reasons)
    return o


# the dialogue's edge cases -----------------------------------------------

# Answers (first, last, pctneg, offset, interest, then anything) and
# QUORREL_THREADS, in a folder that holds D1.gpr..D<n>.gpr and the output.txt
# and info.out of an earlier run.
DIALOGUE = [
    ("1\n{n}\n50\n10\n0.01\n", "1"), ("1\n{n}\n50\n10\n0.01\nx", "8"),
    ("1\n{m}\n50\n10\n0.01\n", "4"), ("{m}\n{m}\n50\n10\n0.01\n", "1"),
    ("{n}\n1\n50\n10\n0.01\n", "1"), ("1\n0\n50\n10\n0.01\n", "1"),
    ("0\n{n}\n50\n10\n0.01\n", "1"), ("-1\n{n}\n50\n10\n0.01\n", "1"),
    ("1\n{n}\n101\n10\n0.01\n", "1"), ("1\n{n}\n-1\n10\n0.01\n", "1"),
    ("1\n{n}\n0\n1000000\n0.01\n", "1"), ("1\n{n}\n0\n1000001\n0.01\n", "1"),
    ("1\n{n}\n0\n-1000000\n0.01\n", "1"), ("1\n{n}\n0\n-1000001\n0.01\n", "1"),
    ("1\n{n}\n50\n10\n0\n", "1"), ("1\n{n}\n50\n10\n-0.01\n", "1"),
    ("1\n{n}\n50\n10\n1e-3\n", "1"), ("1\n{n}\n50\n10\nabc\n", "1"),
    ("1\n{n}\n0x10\n10\n0.01\n", "1"), ("1\n{n}\n12abc\n10\n0.01\n", "1"),
    ("1\n{n}\n50\n10\n", "1"), ("", "1"), ("1 {n} 50 10 0.01\n", "1"),
    ("  1\n\t{n}\n+50\n 10 \n.01\n", "1"), ("1\r\n{n}\r\n50\r\n10\r\n0.01\r\n", "1"),
    ("1\n2147483648\n50\n10\n0.01\n", "1"), ("1\n{n}\n50\n10\n0.01\n", "0"),
    ("1\n{n}\n50\n10\n0.01\n", "1025"), ("1\n{n}\n50\n10\n0.01\n", "abc"),
    ("1\n{n}\n50\n10\n0.01\n", ""),
]
EARLIER = (("output.txt", "an earlier run's results\n"), ("info.out", "an earlier run's listing\n"))


def comparedialogue(job):
    old, new, folder, answers, threads, scratch = job
    files = gprfiles(folder)
    n = max(files) if files else 1
    text = answers.replace("{n}", str(n)).replace("{m}", str(n + 5))
    pairs = [(os.path.join(folder, f), f) for f in files.values()]
    o = Outcome("dialogue", folder, "-", threads)
    a, b = [], []
    for prog, out in ((old, a), (new, b)):
        got = quorrelrun(prog, pairs, n, None, threads, scratch, text, EARLIER)
        out += [f"{k}: {mask(l)}" for k in ("rc", "console", "output.txt", "info.out", "stderr")
                for l in lines(got[k])]
    settle(o, f"answers {text!r}, QUORREL_THREADS={threads!r}", a, b, lambda: False,
           path=f"{folder}: answers {text!r}, QUORREL_THREADS={threads!r}")
    return o


# building the inputs -----------------------------------------------------


def sametree(a, b):
    """Differences between two folders' files, byte for byte."""
    fa, fb = set(os.listdir(a)), set(os.listdir(b))
    out = [f"only in old: {n}" for n in sorted(fa - fb)] + [f"only in new: {n}" for n in sorted(fb - fa)]
    for n in sorted(fa & fb, key=natural):
        if not filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False):
            out.append(f"differs: {n}")
    return len(fa | fb), out


def build(kind, label, cmd_old, cmd_new, outold, outnew):
    o = Outcome(kind, label, "-", 1)
    for d in (outold, outnew):
        shutil.rmtree(d, ignore_errors=True)
    ra, sa, ea = run(cmd_old + ["--out", outold])
    rb, sb, eb = run(cmd_new + ["--out", outnew])
    sa, sb = sa.replace(outold, "OUT"), sb.replace(outnew, "OUT")
    units, diffs = sametree(outold, outnew) if os.path.isdir(outold) and os.path.isdir(outnew) else (0, ["no output"])
    o.units = units
    o.same = units - len(diffs)
    o.keys = set(os.listdir(outold)) | set(os.listdir(outnew)) if units else set()
    if ra != rb or sa != sb or ea != eb:
        diffs.append(f"exit status {ra} / {rb}; output {sa!r} / {sb!r}; standard error {ea!r} / {eb!r}")
    for d in diffs:
        o.diffs.append((label, [d], d.split(":")[0]))
    return o


# mutants -----------------------------------------------------------------

EDGES = [b"0", b"-1", b"1", b"2", b"-999", b"999", b"1000", b"1001", b"1002", b"100000", b"100001",
         b"-100000", b"-100001", b"2147483647", b"2147483648", b"-2147483648", b"-2147483649",
         b"99999999999999999999", b"5", b"3", b"4", b"-0", b"007"]
JUNK = [b"x", b"1.5", b"+3", b"0x10", b"-", b"--1", b"1e3", b"\x00", b"\xef\xbb\xbf", b"\xff", b"{",
        b"\"", b",", b"null", b"12abc"]


def nudge(data, rnd):
    """A whole number moved by a little, so that the file mostly still reads."""
    nums = [m.span() for m in re.finditer(rb"(?<!\S)-?\d+(?!\S)", data)]
    if not nums:
        return data
    s, e = nums[rnd.randrange(len(nums))]
    v = int(data[s:e]) + rnd.choice([-1, 1]) * rnd.choice([1, 1, 2, 3, 5, 10, 20])
    return data[:s] + str(v).encode() + data[e:]


def mutate(data, rnd):
    words = [m.span() for m in re.finditer(rb"\S+", data)]
    op = rnd.randrange(13)
    if not words or op == 12:
        return data[: rnd.randrange(len(data) + 1)]
    s, e = words[rnd.randrange(len(words))]
    if op <= 3:  # a number replaced by an edge value
        nums = [w for w in words if re.fullmatch(rb"-?\d+", data[w[0] : w[1]])] or words
        s, e = nums[rnd.randrange(len(nums))]
        return data[:s] + rnd.choice(EDGES) + data[e:]
    if op == 4:
        return data[:s] + data[e:]
    if op == 5:
        return data[:e] + b" " + data[s:e] + data[e:]
    if op == 6 and len(words) > 1:
        i = rnd.randrange(len(words) - 1)
        (s1, e1), (s2, e2) = words[i], words[i + 1]
        return data[:s1] + data[s2:e2] + data[e1:s2] + data[s1:e1] + data[e2:]
    if op == 7:
        return data[:s] + rnd.choice(JUNK) + data[s:]
    ls = data.split(b"\n")
    if op == 8:
        del ls[rnd.randrange(len(ls))]
        return b"\n".join(ls)
    if op == 9:
        i = rnd.randrange(len(ls))
        ls.insert(i, ls[i])
        return b"\n".join(ls)
    if op == 10:
        i = rnd.randrange(len(data)) if data else 0
        return data[:i] + bytes([rnd.randrange(256)]) + data[i + 1 :]
    return rnd.choice([b"\xef\xbb\xbf" + data, data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"),
                       data.replace(b"\n", b"\r"), data.replace(b" ", b"\t"), data + b" 7"])


def mutants(count, seed, out, files, nudges):
    rnd = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    for k in range(count):
        src = files[k % len(files)]
        with open(src, "rb") as h:
            data = h.read()
        if nudges:
            for _ in range(1 + rnd.randrange(nudges)):
                data = nudge(data, rnd)
        else:
            for _ in range(1 + rnd.randrange(3)):
                data = mutate(data, rnd)
        stem, ext = os.path.splitext(os.path.basename(src))
        with open(os.path.join(out, f"{stem}-m{k}{ext}"), "wb") as h:
            h.write(data)


# the table ---------------------------------------------------------------


def table(outcomes, show):
    groups, bykind = {}, {}
    for o in outcomes:
        for g in (groups.setdefault((o.kind, o.label), [0, set(), set(), 0, 0, 0, 0, 0, False, set()]),
                  bykind.setdefault(o.kind, [0, set(), set(), 0, 0, 0, 0, 0, False, set()])):
            g[0] += 1
            g[1].add(o.params)
            g[2].add(o.threads)
            g[3] += o.units
            g[4] += o.same
            g[5] += o.mark
            g[6] += o.note
            g[7] += len(o.diffs)
            g[8] |= o.relaid
            g[9] |= {(o.label, k) for k in o.keys}
    head = ("| runs | instances | parameter sets | threads | compared | same | expected (mark) "
            "| expected (note) | different |")
    rule = "|---|---|---|---|---|---|---|---|---|"

    def cells(g):
        return (f"| {g[0]} | {len(g[9])} | {len(g[1])} | {','.join(str(t) for t in sorted(g[2]))} "
                f"| {g[3]} | {g[4]} | {g[5]} | {g[6]} | {g[7]} |")

    print("| what | folder or file " + head)
    print("|---|---" + rule)
    for (kind, label), g in groups.items():
        print(f"| {kind} | {label}{' (old csv relaid)' if g[8] else ''} " + cells(g))
    print("\nIn all (compared: each instance or file of each run, and each run as a whole):\n")
    print("| what " + head)
    print("|---" + rule)
    for kind, g in bykind.items():
        print(f"| {kind} " + cells(g))

    def kinds(cases, title):
        byk = {}
        for kind, where, shownlines, sig in cases:
            byk.setdefault((kind, sig), []).append((where, shownlines))
        if byk:
            print(f"\n{title} ({len(byk)} kinds), each with its count and first case:")
        for n, ((kind, sig), found) in enumerate(sorted(byk.items(), key=lambda k: -len(k[1]))):
            print(f"\n{n + 1}. {kind}, {len(found)} times: {sig[:400]}")
            if n < show:
                where, shownlines = found[0]
                print(f"   first: {where}")
                for l in shownlines:
                    print("    " + l[:300])

    kinds([(o.kind,) + d for o in outcomes for d in o.diffs], "Differences")
    kinds([(f"{o.kind}, expected ({e[0]})",) + e[1:] for o in outcomes for e in o.expected],
          "Expected differences")
    diffs = [d for o in outcomes for d in o.diffs]
    if any(g[8] for g in groups.values()):
        print("\nold csv relaid: the old schedule columns index..id were put into the new layout")
    added = sorted({c for o in outcomes for c in o.added})
    if added:
        print(f"\ncsv columns that only the new build writes (not compared): {', '.join(added)}")
    return 1 if diffs else 0


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("old", nargs="?")
    a.add_argument("new", nargs="?")
    a.add_argument("--sets", nargs="*", default=[])
    a.add_argument("--convert", nargs="*", default=[])
    a.add_argument("--generate", nargs="*", default=[])
    a.add_argument("--solve", nargs="*", default=[])
    a.add_argument("--each", nargs="*", default=[])
    a.add_argument("--dialogue", nargs="*", default=[])
    a.add_argument("--params", nargs="*", default=DEFAULT_PARAMS)
    a.add_argument("--threads", nargs="*", type=int, default=[1, 8])
    a.add_argument("--jobs", type=int, default=4)
    a.add_argument("--work", default=None)
    a.add_argument("--show", type=int, default=20)
    a.add_argument("--mutate", type=int)
    a.add_argument("--seed", type=int, default=1)
    a.add_argument("--nudge", type=int, default=0)
    a.add_argument("--out")
    a.add_argument("files", nargs="*", default=[])
    x = a.parse_args()
    os.nice(10)
    if x.mutate is not None:
        srcs = [s for s in [x.old, x.new] + x.files if s]
        if not x.out or not srcs:
            sys.exit("compare: --mutate COUNT --out DIR FILE...")
        mutants(x.mutate, x.seed, x.out, srcs, x.nudge)
        return 0
    if not x.old or not x.new:
        a.error("OLD and NEW build folders are needed")
    old, new = programs(x.old), programs(x.new)
    work = x.work or tempfile.mkdtemp(prefix="quorrel-compare-")
    scratch = os.path.join(work, "runs")
    os.makedirs(scratch, exist_ok=True)
    marks = Marks(new[1])
    outcomes = []
    sets = list(x.sets)
    for d in x.convert:
        name = os.path.basename(os.path.normpath(d))
        oo, on = os.path.join(work, "convert-old", name), os.path.join(work, "convert-new", name)
        outcomes.append(build("convert", d, [old[1], "convert", d], [new[1], "convert", d], oo, on))
        sets.append(oo)
    for genset in x.generate:
        n, k, s, *more = genset.split()
        name = f"generated-{n}x{k}-s{s}" + ("-" + "".join(more).replace("-", "").replace(",", "_") if more else "")
        oo, on = os.path.join(work, "generate-old", name), os.path.join(work, "generate-new", name)
        cmd = ["generate", "--activities", n, "--count", k, "--seed", s, *more]
        outcomes.append(build("generate", name, [old[1], *cmd], [new[1], *cmd], oo, on))
        sets.append(oo)
    jobs = []
    for d in sets:
        for p in x.params:
            for t in x.threads:
                jobs.append((comparequorrel, (old[0], new[0], d, p, t, scratch, marks)))
                jobs.append((comparesolve, (old[1], new[1], [d], p, t, marks, d)))
    for d in x.solve:
        for p in x.params:
            for t in x.threads:
                jobs.append((comparesolve, (old[1], new[1], [d], p, t, marks, d)))
    for d in x.each:
        for name in sorted(os.listdir(d), key=natural):
            path = os.path.join(d, name)
            if os.path.isfile(path) and not name.lower().endswith(".csv"):
                jobs.append((compareeach, (old, new, path, x.params, scratch, marks, d)))
    for d in x.dialogue:
        for answers, threads in DIALOGUE:
            jobs.append((comparedialogue, (old[0], new[0], d, answers, threads, scratch)))
    with concurrent.futures.ThreadPoolExecutor(max_workers=x.jobs) as pool:
        futures = [pool.submit(f, j) for f, j in jobs]
        for f in futures:
            outcomes.append(f.result())
    print(f"old: {old[0]}\nnew: {new[0]}\nparameter sets (pctneg offset interest): "
          f"{'; '.join(x.params)}; threads {' '.join(map(str, x.threads))}\n")
    return table(outcomes, x.show)


if __name__ == "__main__":
    sys.exit(main())
