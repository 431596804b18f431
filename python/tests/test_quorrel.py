"""The Python module: a project worked out by hand, quorrel-tool's own rows for
every input kind, the errors, two threads at once, and the installed copy.

ctest runs this file with the module of the build tree on PYTHONPATH and the
paths of the tool and the build in the environment."""

import json
import math
import os
import pathlib
import site
import subprocess
import sys
import sysconfig
import threading

import pytest

import quorrel

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORREL_BUILD_DIR", ROOT / "build" / "release")).resolve()
TOOL = os.path.abspath(os.environ.get("QUORREL_TOOL", BUILD / "tools" / "quorrel-tool"))


def tool(*args):
    return subprocess.run([TOOL, *map(str, args)], capture_output=True, text=True)


def toolrow(path, options):
    """The tool's json row of one file, with the schedule."""
    run = tool("solve", path, "--format", "json", "--schedule", *options)
    return json.loads(run.stdout)[0]


# The hand-worked project: interest 0.1, the end by time 10, and
#   a: 2 units, cash flow +100     b: 3 units, -200     c: 1 unit, +50
#   a -> b SS, min 1 and max 4:  1 <= S_b - S_a <= 4
#   b -> c FF, min 0:            S_c + 1 >= S_b + 3, so S_c >= S_b + 2
# a and c pay, so they want to be early; b costs and wants to be late. c is
# dragged by b and finishes with it, at S_b + 3, so b and c together are worth
# (-200 + 50) e^(-0.1 (S_b + 3)) < 0: they go as late as b may, 4 after a.
# For each S_a that gives 100 e^(-0.1 (S_a + 2)) - 150 e^(-0.1 (S_a + 7)),
# 7.39 at S_a = 0, 6.68 at 1, 6.05 at 2, 5.47 at 3 (then the deadline holds b
# at 7): the optimum is S = (0, 4, 6) with NPV 100 e^(-0.2) - 150 e^(-0.7).
# Without the maximal lag b goes as late as the deadline lets c finish
# (S_c <= 9, S_b <= 7) and a stays at 0: S = (0, 7, 9), NPV 100 e^(-0.2) - 150 e^(-1).
HAND_NPV = 100 * math.exp(-0.2) - 150 * math.exp(-0.7)
HAND_NPV_NO_MAX = 100 * math.exp(-0.2) - 150 * math.exp(-1.0)


def handproject(ends):
    """The hand-worked project; with `ends`, with a start and an end of its
    own (set_ends) instead of those added around it."""
    p = quorrel.Project(interest=0.1)
    a = p.add_activity(2, 100.0, "a")
    b = p.add_activity(3, -200.0, "b")
    c = p.add_activity(1, 50.0, "c")
    assert (a, b, c) == (0, 1, 2)
    p.add_relation(a, b, "SS", min=1)
    maxlag = p.add_relation(a, b, "SS", max=4)
    p.add_relation(b, c, "FF")
    if ends:
        s = p.add_activity(0, name="start")
        e = p.add_activity(0, name="end")
        for i in (a, b, c):
            p.add_relation(s, i, "SS")
            p.add_relation(i, e)
        p.set_ends(s, e)
    p.deadline = 10
    return p, maxlag


@pytest.mark.parametrize("ends", [False, True])
def test_hand_worked_project(ends):
    p, maxlag = handproject(ends)
    assert p.names[:3] == ["a", "b", "c"]
    assert p.cashflows[:3] == [100.0, -200.0, 50.0]
    first = p.solve()
    assert (first.status, first.reason) == ("optimal", "")
    assert first.starts[:3] == [0, 4, 6]
    assert len(first.starts) == (5 if ends else 3) and first.starts[3:4] in ([], [0])
    assert first.npv == pytest.approx(HAND_NPV, rel=1e-12)
    assert first.verify()

    p.remove_relation(maxlag)
    second = p.solve(warm=False)
    assert second.starts[:3] == [0, 7, 9]
    assert second.npv == pytest.approx(HAND_NPV_NO_MAX, rel=1e-12)
    # Only the latest solve of an unchanged project has its certificate.
    assert not first.verify()
    assert second.verify()
    p.set_cashflow(2, 60.0)
    assert not second.verify()
    assert p.solve().npv == pytest.approx(100 * math.exp(-0.2) - 140 * math.exp(-1.0), rel=1e-12)

    # The earliest end is 4 (a at 0, b at 1 and c at 3 finish by 4).
    p.deadline = 3
    none = p.solve()
    assert (none.status, none.npv, none.starts) == ("infeasible", None, [])
    assert none.reason != "" and not none.verify()
    p.deadline, p.deadline_offset = None, 6
    assert p.solve().starts[:3] == [0, 7, 9]


def test_a_copy_is_independent():
    p, _ = handproject(False)
    q = p.copy()
    q.deadline = 3
    assert p.solve().status == "optimal" and q.solve().status == "infeasible"


# One file of each kind the tool solves, with the options of read and the tool's.
COSTS = "activity,cashflow\n2,-100\n3,250\n"
READS = [
    ("examples/D3.gpr", {"deadline_offset": 10}, ["--deadline-offset", "10"]),
    ("tests/fixtures/convert/NET2.SCH", {"pctneg": 30, "cashflow_seed": 7},
     ["--pctneg", "30", "--cashflow-seed", "7"]),
    ("tests/fixtures/convert/net1.sm", {"deadline": 15, "interest": 0.05},
     ["--deadline", "15", "--interest", "0.05"]),
    ("examples/house.json", {}, []),
    ("examples/house.json", {"deadline_offset": 30}, ["--deadline-offset", "30"]),
    ("examples/D21.gpr", {"cashflows": "costs.csv", "deadline": 12},
     ["--cashflows", "costs.csv", "--deadline", "12"]),
]


@pytest.mark.parametrize("file,kwargs,options", READS, ids=[r[0] for r in READS])
def test_read_equals_the_tool(file, kwargs, options, tmp_path, monkeypatch):
    (tmp_path / "costs.csv").write_text(COSTS)
    monkeypatch.chdir(tmp_path)
    path = ROOT / file
    row = toolrow(path, options)
    # The tool lists a project file's added start and end too, as "(start)" and "(end)".
    shown = [a for a in row["schedule"]
             if a["activity"] not in ("(start)", "(end)") or not file.endswith(".json")]
    p = quorrel.read(path, **kwargs)
    r = p.solve()
    assert row["status"] == "optimal"
    assert (r.status, r.npv, r.iterations) == (row["status"], row["npv"], row["nriter"])
    assert r.starts == [a["start"] for a in shown]
    assert p.cashflows == [a["cashflow"] for a in shown]
    assert p.activities == len(shown) and len(p.names) == len(shown)
    assert r.verify()
    if not file.endswith(".json"):  # a project file has its own
        # The same cash flows as a list give the same solve.
        again = quorrel.read(path, **{**kwargs, "cashflows": p.cashflows}).solve()
        assert (again.npv, again.starts, again.iterations) == (r.npv, r.starts, r.iterations)


def test_a_project_built_in_memory_equals_its_project_file():
    path = ROOT / "examples" / "house.json"
    document = json.loads(path.read_text())
    p = quorrel.Project(interest=document["interest"])
    index = {}
    for a in document["activities"]:
        index[a["id"]] = p.add_activity(a["duration"], a.get("cashflow", 0.0), a.get("name", ""))
    for r in document["relations"]:
        p.add_relation(index[r["from"]], index[r["to"]], r.get("type", "FS"), r.get("min"),
                       r.get("max"))
    p.deadline = document["deadline"]
    f = quorrel.read(path)
    assert (f.names, f.cashflows, f.deadline, f.interest) == (p.names, p.cashflows, 130, 0.0003)
    mine, theirs = p.solve(), f.solve()
    assert (mine.npv, mine.starts, mine.iterations) == (theirs.npv, theirs.starts, theirs.iterations)


# Files that cannot be used: read raises ValueError with the tool's message.
BAD_FILES = [
    ("missing.gpr", None),
    ("words.gpr", "3 0\n0 1 x\n"),
    ("misspelt.json", '{"activities": [{"id": 1, "duraton": 2}]}'),
]


@pytest.mark.parametrize("name,text", BAD_FILES, ids=[b[0] for b in BAD_FILES])
def test_a_bad_file_raises_the_tools_message(name, text, tmp_path):
    path = tmp_path / name
    if text is not None:
        path.write_text(text)
    run = tool("solve", path)
    assert run.returncode == 1
    with pytest.raises(ValueError) as e:
        quorrel.read(path)
    assert f"{e.value}\n" == run.stderr


def test_a_bad_cash_flow_file_raises_the_tools_message(tmp_path):
    (tmp_path / "costs.csv").write_text("activity,cashflow\n2,lots\n")
    gpr = ROOT / "examples" / "D21.gpr"
    run = tool("solve", gpr, "--cashflows", tmp_path / "costs.csv")
    with pytest.raises(ValueError) as e:
        quorrel.read(gpr, cashflows=tmp_path / "costs.csv")
    assert f"{e.value}\n" == run.stderr


def twoactivities():
    p = quorrel.Project()
    p.add_activity(1)
    p.add_activity(2)
    return p


# Values the library refuses.
BAD_VALUES = [
    ("pctneg", lambda: quorrel.read(ROOT / "examples" / "D3.gpr", pctneg=101)),
    ("cash flows per activity", lambda: quorrel.read(ROOT / "examples" / "D3.gpr", cashflows=[1.0])),
    ("no cash flows", lambda: quorrel.read(ROOT / "examples" / "D3.gpr", cashflows=[])),
    ("duration", lambda: twoactivities().add_activity(-1)),
    ("huge duration", lambda: twoactivities().add_activity(2**40)),
    ("cash flow", lambda: twoactivities().add_activity(1, math.inf)),
    ("unknown activity", lambda: twoactivities().add_relation(0, 5)),
    ("unknown type", lambda: twoactivities().add_relation(0, 1, "XS")),
    ("lag", lambda: twoactivities().add_relation(0, 1, min=10**6)),
    ("unknown relation", lambda: twoactivities().remove_relation(7)),
    ("unknown end", lambda: twoactivities().set_ends(0, 9)),
    ("cash flow index", lambda: twoactivities().set_cashflow(2, 1.0)),
    ("cash flow value", lambda: twoactivities().set_cashflow(0, math.nan)),
    ("cash flow count", lambda: setattr(twoactivities(), "cashflows", [1.0])),
]


@pytest.mark.parametrize("what,call", BAD_VALUES, ids=[b[0] for b in BAD_VALUES])
def test_a_bad_value_raises_valueerror(what, call):
    with pytest.raises(ValueError):
        call()


def test_cash_flows_are_set_all_or_none():
    p = twoactivities()
    p.cashflows = [5.0, -3.0]
    with pytest.raises(ValueError):
        p.cashflows = [1.0, math.nan]
    assert p.cashflows == [5.0, -3.0]


def test_two_threads_give_the_serial_results(tmp_path):
    assert tool("generate", "--activities", 2000, "--count", 2, "--seed", 3,
                "--out", tmp_path).returncode == 0
    files = [tmp_path / "D1.gpr", tmp_path / "D2.gpr"]

    def solves(path, out, barrier=None):
        p = quorrel.read(path)
        if barrier:
            barrier.wait()
        for offset in range(0, 100, 4):
            p.deadline_offset = offset
            r = p.solve(warm=False)
            out.append((r.status, r.npv, r.starts, r.iterations, r.verify()))

    serial = [[], []]
    for path, out in zip(files, serial):
        solves(path, out)
    together = [[], []]
    barrier = threading.Barrier(2)
    threads = [threading.Thread(target=solves, args=(path, out, barrier))
               for path, out in zip(files, together)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == serial
    assert all(status == "optimal" and holds for out in serial for status, *_, holds in out)


def test_install_puts_the_module_where_the_prefixs_python_finds_it(tmp_path):
    sitedir = os.environ.get("QUORREL_PYTHON_INSTALL_DIR")
    if sitedir is None:
        pytest.skip("run by ctest, which names the install folder")
    # For the interpreter's own prefix, the folder is one of its site folders.
    assert os.path.join(sysconfig.get_path("data"), sitedir) in site.getsitepackages()
    cmake = os.environ.get("QUORREL_CMAKE", "cmake")
    subprocess.run([cmake, "--install", BUILD, "--component", "python", "--prefix", tmp_path],
                   check=True, capture_output=True)
    env = {**os.environ, "PYTHONPATH": str(tmp_path / sitedir)}
    where = subprocess.run([sys.executable, "-c", "import quorrel; print(quorrel.__file__)"],
                           env=env, cwd=tmp_path, check=True, capture_output=True,
                           text=True).stdout
    assert pathlib.Path(where.strip()).parent == tmp_path / sitedir


def test_resources_hand_worked_and_as_the_tool(tmp_path):
    # The crane (capacity 1) for a (+300, 2 long) and b (+100, 3 long), rate
    # 0.1, deadline 10: a first gives 300 e^-0.2 + 100 e^-0.5, b first less.
    p = quorrel.Project(0.1)
    crane = p.add_resource(1, "crane")
    a, b = p.add_activity(2, 300.0, "a"), p.add_activity(3, 100.0, "b")
    p.set_demand(a, crane, 1)
    p.set_demand(b, crane, 1)
    p.deadline = 10
    r = p.solve(resources=True, time_limit=5)
    assert r.status == "optimal" and r.starts == [0, 2] and r.gap == 0.0
    assert math.isclose(r.npv, 300 * math.exp(-0.2) + 100 * math.exp(-0.5), rel_tol=1e-12)
    assert p.solve().starts == [0, 0]  # without resources both start at once
    with pytest.raises(ValueError):
        p.set_demand(a, 5, 1)
    # One after the other they need 5 time units: at deadline 3 none is left.
    p.deadline = 3
    assert p.solve(resources=True).status == "infeasible"

    path = tmp_path / "crane.json"
    path.write_text(json.dumps({
        "resources": [{"id": "crane", "capacity": 1}],
        "activities": [{"id": "a", "duration": 2, "cashflow": 300, "demands": {"crane": 1}},
                       {"id": "b", "duration": 3, "cashflow": 100, "demands": {"crane": 1}}],
        "deadline": 10, "interest": 0.1}))
    f = quorrel.read(path)
    assert f.resources == 1
    row = subprocess.run([TOOL, "solve", str(path), "--resources", "--format", "csv"],
                         capture_output=True, text=True).stdout.splitlines()
    fields = dict(zip(row[0].split(","), row[1].split(",")))
    s = f.solve(resources=True)
    assert fields["status"] == s.status == "optimal"
    assert float(fields["npv"]) == s.npv
