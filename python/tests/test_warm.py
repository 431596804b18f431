"""Warm solves through quorrel.Project: each solve(warm=True) against
solve(warm=False) of a copy of the project as it was before the solve, so
of the same state and the same history."""

import math
import pathlib
import random

import quorrel

ROOT = pathlib.Path(__file__).resolve().parents[2]


def solve_both(p):
    cold = p.copy()
    w, c = p.solve(warm=True), cold.solve(warm=False)
    assert w.status == c.status
    assert w.reason == c.reason
    if c.status == "optimal":
        assert math.isclose(w.npv, c.npv, rel_tol=1e-11, abs_tol=1e-9)
        assert w.verify()
    else:
        assert w.npv is None
    return w


def worked():
    """A (2 units, +500) and C (1 unit, -300), C at most 1 after A; X (4
    units, +10); deadline 30, rate 0.01. Alone A starts at 0, C at 1."""
    p = quorrel.Project(interest=0.01)
    p.add_activity(2, 500.0, "A")
    p.add_activity(1, -300.0, "C")
    p.add_activity(4, 10.0, "X")
    p.add_relation(0, 1, "SS", max=1)
    p.deadline = 30
    return p


def test_groups_move_either_way_and_back_from_no_schedule():
    p = worked()
    assert solve_both(p).starts == [0, 1, 0]
    # X before A delays A to 4, and C, held back by A, follows to 5.
    xa = p.add_relation(2, 0, "FS")
    assert solve_both(p).starts == [4, 5, 0]
    # A deadline that A cannot meet after X, then room again.
    p.deadline = 5
    assert solve_both(p).status == "infeasible"
    p.deadline = 30
    assert solve_both(p).starts == [4, 5, 0]
    # Without X before A, A and C move back: an advance.
    p.remove_relation(xa)
    assert solve_both(p).starts == [0, 1, 0]
    # A's cash flow negative: both as late as the deadline lets them; back.
    p.set_cashflow(0, -500.0)
    assert solve_both(p).starts == [28, 29, 0]
    p.set_cashflow(0, 500.0)
    assert solve_both(p).starts == [0, 1, 0]


def test_random_changes_of_a_read_project():
    p = quorrel.read(str(ROOT / "examples" / "D7.gpr"), deadline_offset=10)
    g = random.Random(5)
    added = []
    n = p.activities
    for _ in range(300):
        what = g.randrange(4)
        if what == 0:
            i, j = g.sample(range(n), 2)
            kind = g.choice(["SS", "SF", "FS", "FF"])
            added.append(p.add_relation(i, j, kind, min=g.randint(-2, 4)))
        elif what == 1 and added:
            p.remove_relation(added.pop(g.randrange(len(added))))
        elif what == 2:
            p.set_cashflow(g.randrange(n), float(g.randint(-500, 500)))
        else:
            p.deadline_offset = g.randint(0, 20)
        solve_both(p)
