#!/usr/bin/env python3
"""Draws the folders of the product and their includes as docs/layers.svg.

Each box is a folder, each arrow says that the sources of one folder include
headers of another (with the number of include lines). A folder stands one
row above the highest folder it includes, so every arrow points down: a
circle could not be drawn this way, and the script refuses one. The layout is
Graphviz's (Debian's graphviz package: `.ci/deps docs` installs it).

    python3 docs/drawlayers.py            # writes docs/layers.svg
"""
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["util", "instance", "search", "resources", "formats", "api", "batch",
           "tools", "tools/cli", "tools/reports", "tools/charts", "tools/commands",
           "include/quorrel", "python", "examples/api"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def folderof(target):
    if target.startswith("quorrel/"):
        return "include/quorrel"
    head = os.path.dirname(target)
    return head if head in FOLDERS else None


def edges():
    count = collections.Counter()
    for folder in FOLDERS:
        path = os.path.join(ROOT, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for _, target in INCLUDE.findall(f.read()):
                    to = folderof(target)
                    if to and to != folder:
                        count[(folder, to)] += 1
    return count


def ranks(count):
    below = collections.defaultdict(set)
    for a, b in count:
        below[a].add(b)
    rank, open_ = {}, set()

    def visit(f):
        if f in rank:
            return rank[f]
        if f in open_:
            sys.exit(f"an include circle through {f}")
        open_.add(f)
        rank[f] = 1 + max((visit(b) for b in below[f]), default=-1)
        open_.discard(f)
        return rank[f]

    for f in FOLDERS:
        if os.path.isdir(os.path.join(ROOT, f)):
            visit(f)
    return rank


def dot(count, rank):
    """The graph in Graphviz's language, one rank per row, top row first."""
    out = ["digraph layers {", '  rankdir=TB; nodesep=0.35; ranksep=0.55;',
           '  node [shape=box, style="rounded,filled", fillcolor="#eef3fa", color="#3a5f8f", '
           'fontname="sans-serif", fontsize=12];',
           '  edge [color="#888888", fontname="sans-serif", fontsize=9, fontcolor="#666666"];']
    rows = collections.defaultdict(list)
    for f in FOLDERS:
        if f in rank:
            rows[rank[f]].append(f)
    for r in sorted(rows):
        names = " ".join(f'"{f}/"' for f in rows[r])
        out.append(f"  {{ rank=same; {names} }}")
    for (a, b), n in sorted(count.items()):
        out.append(f'  "{a}/" -> "{b}/" [label="{n}"];')
    out.append("}")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    c = edges()
    svg = subprocess.run(["dot", "-Tsvg"], input=dot(c, ranks(c)), capture_output=True,
                         text=True, check=True).stdout
    with open(os.path.join(ROOT, "docs", "layers.svg"), "w", encoding="utf-8") as f:
        f.write(svg)
