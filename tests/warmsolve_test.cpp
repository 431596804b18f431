// Warm solves against cold solves of the same state: random sequences of
// changes (relations added and removed, deadlines, cash flows, the rate) on
// random instances, then worked cases of each direction in which a group has
// to move.
//
// Each state is prepared afresh as a caller prepares it (the tables read
// again, earliest starts, normalised lags, the deadline); the warm solve
// keeps only its own tables from one state to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "quorrel/quorrel.h"
#include "search/certificate.h"
#include "search/search.h"
#include "search/warmsolve.h"
#include "testinstances.h"

using namespace quorrel;
using namespace testinstances;

namespace {

// What a caller changes: the instance, the deadline as a time, the rate.
struct state {
  instance x;
  int deadline = 0;
  double interest = 0.01;
};

// The project tables of the state as a caller prepares them; false when the
// lags as read leave no schedule (a caller reports that before any solve).
bool prepared(project &p, const state &z, diagnosis &d) {
  load(p, z.x);
  if (!earlystarts(p, d)) return false;
  normlags(p);
  p.deadline = z.deadline;
  return true;
}

// Sum of the magnitudes of the NPV terms: the scale of the rounding.
double magnitude(const project &p, double interest) {
  double m = 0.0;
  for (int i = 0; i < p.nract; ++i)
    m += std::fabs(p.cf[i] * std::exp(-interest * (p.st[i] + p.dur[i])));
  return m;
}

// Every listed arc with its normalised lag, and the deadline, met by st. The
// end activity's successors are dropped by every solve: the deadline arc
// takes the place of its row.
std::string broken(const project &p) {
  if (p.st[0] != 0) return "activity 0 does not start at 0";
  for (int i = 0; i + 1 < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int j = p.suc(i)[k];
      if (static_cast<long long>(p.st[j]) < static_cast<long long>(p.st[i]) + p.lag(i)[k])
        return "arc " + std::to_string(i) + " -> " + std::to_string(j) + " is broken";
    }
  if (p.st[p.nract - 1] > p.deadline) return "the deadline is not met";
  return "";
}

// The warm solve's bound: 1e-12 of the terms' magnitudes for a group left
// with a sum that counts as 0, and the rounding of two sums of n terms.
double npvbound(const project &p, double interest) {
  const double eps = std::numeric_limits<double>::epsilon();
  return (1e-12 + 4.0 * p.nract * eps) * magnitude(p, interest) + 1e-300;
}

struct differ {
  project pw, pc;
  searchstate sw, sc;
  warmstart w;
  int solves = 0, warms = 0, optimal = 0;
  explicit differ(int capacity)
      : pw(capacity), pc(capacity), sw(capacity), sc(capacity), w(capacity) {}

  // Solves the state warm and cold; the failure text when they differ.
  std::string compare(const state &z) {
    diagnosis dw, dc;
    const bool readw = prepared(pw, z, dw), readc = prepared(pc, z, dc);
    if (!readw || !readc) return readw == readc ? "" : "the preparations differ";
    sw.fitarcs(pw.nrarcs());
    w.fitarcs(pw.nrarcs());
    sc.fitarcs(pc.nrarcs());
    const bool okw = warmsolve(pw, sw, w, z.interest, dw);
    const bool okc = solve(pc, sc, z.interest, dc);
    ++solves;
    if (okw != okc) {
      return std::string("warm ") + (okw ? "optimal" : describe(dw.kind).status) + ", cold " +
             (okc ? "optimal" : describe(dc.kind).status) + ": " + (okw ? dc.reason : dw.reason);
    }
    if (!okw) {
      if (dw.kind != dc.kind || std::string(dw.reason) != dc.reason)
        return std::string("failures differ: ") + dw.reason + " / " + dc.reason;
      return "";
    }
    ++optimal;
    warms += w.warm ? 1 : 0;
    if (std::string b = broken(pw); !b.empty()) return "warm: " + b;
    char why[200] = {};
    if (!certify(pw, sw, z.interest, why, sizeof why)) return std::string("certificate: ") + why;
    const double bound = npvbound(pc, z.interest);
    if (std::fabs(sw.npv - sc.npv) > bound) {
      char text[160];
      std::snprintf(text, sizeof text, "npv warm %.17g cold %.17g (bound %.3g)", sw.npv, sc.npv,
                    bound);
      return text;
    }
    return "";
  }
};

// A relation between two random activities: minimal of any type, or maximal
// (listed both ways, as the readers need), with small lags of either sign.
void addrandom(testrng &g, instance &x) {
  const int n = x.nract();
  int i = g.between(0, n - 2), j = g.between(1, n - 1);
  if (i == j) j = n - 1;
  if (g.chance(75)) {
    x.rel.push_back({i, j, minimal, g.between(1, 4), g.between(-2, 4)});
  } else {
    x.rel.push_back({i, j, maximal, g.between(1, 4), g.between(0, 12)});
    x.rel.push_back({j, i, nokind, 0, 0});
  }
}

// Removes a random relation (a maximal lag with its entry the other way) of
// those after the first `keep`.
void removerandom(testrng &g, instance &x, std::size_t keep) {
  if (x.rel.size() <= keep) return;
  std::size_t k = keep + static_cast<std::size_t>(g.below(static_cast<int>(x.rel.size() - keep)));
  if (x.rel[k].kind == nokind && k > keep) --k;
  const bool pair = x.rel[k].kind == maximal && k + 1 < x.rel.size() && x.rel[k + 1].kind == nokind;
  x.rel.erase(x.rel.begin() + static_cast<std::ptrdiff_t>(k),
              x.rel.begin() + static_cast<std::ptrdiff_t>(k + (pair ? 2 : 1)));
}

// One random change of the state; the first `keep` relations stay (the
// instance's own, but for some removals).
void change(testrng &g, state &z, std::size_t keep) {
  instance &x = z.x;
  const int n = x.nract();
  const int what = g.below(100);
  if (what < 30) {
    addrandom(g, x);
  } else if (what < 50) {
    removerandom(g, x, g.chance(20) ? 0 : keep);
  } else if (what < 65) {
    z.deadline += g.between(-6, 6);
  } else if (what < 92) {
    const int i = g.between(1, n - 2);
    const int kind = g.below(4);
    x.cf[i] = kind == 0 ? 0 : kind == 1 ? -x.cf[i] : g.between(-500, 500);
  } else {
    const double rates[] = {0.0, 0.001, 0.01, 0.05, 0.2, -0.01};
    z.interest = rates[g.below(6)];
  }
}

// Random sequences on random instances; `sequences` of `steps` changes each.
void differential(int sequences, int steps, int maxact, std::uint64_t seed) {
  testrng g(seed);
  differ t(maxact);
  for (int q = 0; q < sequences; ++q) {
    shape sh;
    sh.nract = g.between(3, maxact);
    sh.maxdur = g.between(0, 6);
    sh.minlag = -g.between(0, 3);
    sh.maxlag = g.between(0, 4);
    sh.pctmax = g.between(0, 40);
    sh.maxslack = g.between(0, 4);
    sh.minslack = g.chance(20) ? -2 : 0;
    sh.alltoend = g.chance(50);
    sh.pctneg = g.between(0, 100);
    sh.maxcash = g.chance(20) ? 3 : 500; // many ties
    state z;
    z.x = randominstance(g, sh);
    for (int i = 1; i + 1 < z.x.nract(); ++i)
      if (g.chance(10)) z.x.cf[i] = 0;
    diagnosis d;
    project p(maxact);
    if (!prepared(p, z, d)) continue;
    z.deadline = p.st[p.nract - 1] + g.between(0, 8);
    const double rates[] = {0.0, 0.01, 0.05, 0.2};
    z.interest = rates[g.below(4)];
    const std::size_t keep = z.x.rel.size();
    t.w = warmstart(maxact); // nothing from the last sequence
    for (int k = 0; k <= steps; ++k) {
      if (k > 0) change(g, z, keep);
      std::string fault = t.compare(z);
      ASSERT_EQ(fault, "") << "sequence " << q << ", step " << k << " of seed " << seed;
    }
  }
  // The warm path is the one tested: most solves of a solvable state take it.
  std::printf("%d solves, %d optimal, %d warm\n", t.solves, t.optimal, t.warms);
}

} // namespace

TEST(WarmSolve, AgreesWithColdSolvesOverRandomChanges) {
  // QUORREL_WARM_LARGE=SEQUENCES[,ACTIVITIES] for a long run: 200 changes each.
  const char *large = std::getenv("QUORREL_WARM_LARGE");
  if (large == nullptr) {
    differential(300, 30, 24, 5);
    return;
  }
  const char *comma = std::strchr(large, ',');
  differential(std::atoi(large), 200, comma != nullptr ? std::atoi(comma + 1) : 60, 11);
}

// Worked cases through the library, in each direction a group has to move:
// A (duration 2, cash flow +500) and C (duration 1, -300), with C at most 1
// after A (SS max 1), and X (duration 4, +10); the deadline 30, rate 0.01.
// Alone, A starts at 0 and C, held back by A, at 1.
namespace {

struct pair {
  quorrel::Project warm, cold; // the same changes; solve(true) and solve(false)

  template <class F> void change(F f) {
    f(warm);
    f(cold);
  }
  // The warm result, after checking it against the cold one.
  quorrel::Result solve() {
    quorrel::Result w = warm.solve(true), c = cold.solve(false);
    EXPECT_EQ(w.status, c.status);
    EXPECT_EQ(w.failure.text, c.failure.text);
    EXPECT_EQ(w.npv.has_value(), c.npv.has_value());
    if (w.npv && c.npv) {
      EXPECT_NEAR(*w.npv, *c.npv, 1e-9);
    }
    EXPECT_EQ(warm.verify(), w.status == quorrel::Status::optimal);
    return w;
  }
};

pair worked() {
  quorrel::Project p(0.01);
  p.add_activity(2, 500.0, "A");
  p.add_activity(1, -300.0, "C");
  p.add_activity(4, 10.0, "X");
  p.add_relation(0, 1, quorrel::LagType::SS, std::nullopt, 1);
  p.set_deadline(30);
  return {p, p};
}

using starts = std::vector<int>;

} // namespace

TEST(WarmSolve, MovesGroupsEitherWayAsTheChangesAsk) {
  pair t = worked();
  EXPECT_EQ(t.solve().starts, (starts{0, 1, 0}));

  // X before A pushes A to 4 (the least delay); C, held back by A at 1, is
  // now free to follow to 5, and it pays: a delay after the repair.
  int xa = 0;
  t.change([&](quorrel::Project &p) { xa = p.add_relation(2, 0, quorrel::LagType::FS, 0); });
  EXPECT_EQ(t.solve().starts, (starts{4, 5, 0}));

  // Without it A moves back to 0 and C to 1: an advance.
  t.change([&](quorrel::Project &p) { p.remove_relation(xa); });
  EXPECT_EQ(t.solve().starts, (starts{0, 1, 0}));

  // A's cash flow turns negative: A and C together as late as the deadline
  // lets them (A ends by 30, C at most 1 after A, and ends by 30)...
  t.change([](quorrel::Project &p) { p.set_cashflow(0, -500.0); });
  EXPECT_EQ(t.solve().starts, (starts{28, 29, 0}));
  // ... and back to positive, back to the start.
  t.change([](quorrel::Project &p) { p.set_cashflow(0, 500.0); });
  EXPECT_EQ(t.solve().starts, (starts{0, 1, 0}));
}

TEST(WarmSolve, ReportsNoScheduleAsColdAndSolvesOnceThereIsOneAgain) {
  pair t = worked();
  t.solve();
  int xa = 0, ax = 0;
  t.change([&](quorrel::Project &p) { xa = p.add_relation(2, 0, quorrel::LagType::FS, 0); });
  EXPECT_EQ(t.solve().starts, (starts{4, 5, 0}));

  // A cannot end by 5 after X: the deadline cannot be met...
  t.change([](quorrel::Project &p) { p.set_deadline(5); });
  EXPECT_EQ(t.solve().status, quorrel::Status::infeasible);
  // ... and with room again, the same optimum.
  t.change([](quorrel::Project &p) { p.set_deadline(30); });
  EXPECT_EQ(t.solve().starts, (starts{4, 5, 0}));

  // A before X as well closes a cycle of positive length...
  t.change([&](quorrel::Project &p) { ax = p.add_relation(0, 2, quorrel::LagType::FS, 0); });
  EXPECT_EQ(t.solve().status, quorrel::Status::infeasible);
  // ... and without it, it is gone.
  t.change([&](quorrel::Project &p) { p.remove_relation(ax); });
  EXPECT_EQ(t.solve().starts, (starts{4, 5, 0}));
  t.change([&](quorrel::Project &p) { p.remove_relation(xa); });
  EXPECT_EQ(t.solve().starts, (starts{0, 1, 0}));
}
