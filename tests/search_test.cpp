// The optimiser: the initial tree, the recursive search, the shift step and
// the loop, on worked examples and on many random instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "search/certificate.h"
#include "search/resetsearch.h"
#include "search/search.h"
#include "testinstances.h"

using namespace quorrel;

using namespace testinstances;

namespace {

using arclist = std::vector<std::pair<int, int>>;

std::vector<int> members(const word *set, int nrbin) {
  std::vector<int> m;
  setwalk(set, nullptr, nrbin, [&](int k) {
    m.push_back(k);
    return true;
  });
  return m;
}

// Every tree arc i -> j of the tree list, by tail, heads in decreasing order.
arclist treearcs(const project &p, const searchstate &s) {
  arclist arcs;
  for (int t = 0; t < s.nrtree; ++t)
    if (s.tdead[t] == 0) arcs.push_back({s.ttail[t], s.thead[t]});
  std::sort(arcs.begin(), arcs.end(), [](const auto &a, const auto &b) {
    return a.first < b.first || (a.first == b.first && a.second > b.second);
  });
  for (const auto &a : arcs) EXPECT_TRUE(a.first < p.nract && a.second < p.nract);
  return arcs;
}

// The group headed by r, in decreasing order.
std::vector<int> group(const searchstate &s, int r) {
  std::vector<int> m;
  for (int k = s.groupfirst[r]; k >= 0; k = s.groupnext[k]) m.push_back(k);
  std::sort(m.rbegin(), m.rend());
  return m;
}

bool intree(const arclist &arcs, int i, int j) {
  for (const auto &a : arcs)
    if (a.first == i && a.second == j) return true;
  return false;
}

// The lag of the arc i -> j of the network of the solve (the search's arc
// tables, the deadline arc in place of the end activity's row); false when
// there is no such arc.
bool solvelag(const searchstate &s, int i, int j, int &lag) {
  for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a)
    if (s.archead[a] == j) {
      lag = s.arclag[a];
      return true;
    }
  return false;
}

std::vector<int> starts(const project &p) {
  return std::vector<int>(p.st.begin(), p.st.begin() + p.nract);
}

// The schedule meets every arc of the network of the solve, and the tree is a
// spanning tree of nract-1 distinct tight arcs of it.
void checkschedule(const project &p, const searchstate &s) {
  const int n = p.nract;
  for (int i = 0; i < n; ++i)
    for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a) {
      int j = s.archead[a];
      ASSERT_GE(static_cast<long long>(p.st[j]), static_cast<long long>(p.st[i]) + s.arclag[a])
          << "arc " << i << " -> " << j << " is broken";
    }
  arclist arcs = treearcs(p, s);
  ASSERT_EQ(static_cast<int>(arcs.size()), n - 1);
  std::vector<std::vector<int>> around(n);
  for (auto [i, j] : arcs) {
    ASSERT_LT(j, n);
    int lag = 0;
    ASSERT_TRUE(solvelag(s, i, j, lag))
        << "tree arc " << i << " -> " << j << " is not in the network";
    ASSERT_EQ(p.st[i] + lag, p.st[j]) << "tree arc " << i << " -> " << j << " is slack";
    around[i].push_back(j);
    around[j].push_back(i);
  }
  for (std::size_t k = 1; k < arcs.size(); ++k)
    ASSERT_NE(arcs[k], arcs[k - 1])
        << "tree arc " << arcs[k].first << " -> " << arcs[k].second << " is listed twice";
  std::vector<int> seen(n, 0), queue{0};
  seen[0] = 1;
  for (std::size_t q = 0; q < queue.size(); ++q)
    for (int v : around[queue[q]])
      if (!seen[v]) {
        seen[v] = 1;
        queue.push_back(v);
      }
  ASSERT_EQ(static_cast<int>(queue.size()), n) << "the tree does not span the activities";
}

// What a search run hands to the shift step: every cut subtree headed by r is
// the group of r, each member has owner r, and activity 0 is never delayed.
void checkgroups(const project &p, const searchstate &s) {
  const word *shift = s.shiftset.data();
  ASSERT_FALSE(settest(shift, 0));
  for (int k : members(shift, s.nrbin)) {
    int r = s.owner[k];
    ASSERT_TRUE(r >= 0 && r < p.nract && settest(shift, r)) << "owner of " << k;
    ASSERT_EQ(s.owner[r], r) << "head " << r;
    const std::vector<int> g = group(s, r);
    ASSERT_TRUE(std::find(g.begin(), g.end(), k) != g.end())
        << k << " is not in the subtree of its head " << r;
    if (s.owner[k] == k) {
      for (int m : group(s, k))
        ASSERT_TRUE(settest(shift, m) && s.owner[m] == k) << m << " in the subtree of " << k;
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------
// Worked examples

struct treecase {
  const char *name;
  std::vector<int> dur;
  std::vector<relation> rel;
  std::vector<int> st; // after buildtree
  arclist tree;        // tree arcs, by tail, heads in decreasing order
};

TEST(BuildTree, AttachesEveryActivityByTheFirstTightArcMet) {
  const treecase cases[] = {
      // Both arcs into 3 are tight; row 1 is scanned before row 2 in the pass
      // in which row 0 attached both.
      {"two tight arcs into the end",
       {0, 0, 0, 0},
       {{0, 1, minimal, ss, 0},
        {0, 2, minimal, ss, 2},
        {1, 3, minimal, ss, 5},
        {2, 3, minimal, ss, 3}},
       {0, 0, 2, 5},
       {{0, 2}, {0, 1}, {1, 3}}},
      // Row 1 is passed while 1 is still outside; 1 joins from row 2, and 3
      // joins from row 1 only in the second pass.
      {"a row passed before its activity joins",
       {0, 0, 0, 0},
       {{0, 2, minimal, ss, 1}, {1, 3, minimal, ss, 1}, {2, 1, minimal, ss, 1}},
       {0, 2, 1, 3},
       {{0, 2}, {1, 3}, {2, 1}}},
      {"a chain",
       {0, 2, 0},
       {{0, 1, minimal, ss, 0}, {1, 2, minimal, ss, 2}},
       {0, 0, 2},
       {{0, 1}, {1, 2}}},
  };
  for (const treecase &c : cases) {
    SCOPED_TRACE(c.name);
    instance x{c.dur, std::vector<int>(c.dur.size(), 0), c.rel};
    project p(8);
    searchstate s(8);
    load(p, x);
    diagnosis d;
    ASSERT_TRUE(prepare(p, 0, d)) << d.reason;
    s.fitarcs(p.nrarcs());
    resetsearch(p, s);
    ASSERT_TRUE(buildtree(p, s, d)) << d.reason;
    EXPECT_EQ(starts(p), c.st);
    EXPECT_EQ(treearcs(p, s), c.tree);
    // The deadline arc closes the network of the solve but is not a tree arc.
    const int end = p.nract - 1;
    EXPECT_EQ(s.arcfirst[end + 1] - s.arcfirst[end], 1);
    EXPECT_EQ(s.archead[s.arcfirst[end]], 0);
    EXPECT_EQ(s.arclag[s.arcfirst[end]], -p.deadline);
    EXPECT_EQ(p.deadline, c.st[end]);
  }
}

// Three activities: 0 -> 1 lag 0, 1 -> 2 lag 2, activity 1 lasts 2 and pays
// -100, the deadline is 3 after the earliest end. Delaying 1 pays, so 1 and the
// end move together up to the deadline.
TEST(Search, WorkedExampleDelaysTheNegativeActivityToTheDeadline) {
  const instance x{{0, 2, 0}, {0, -100, 0}, {{0, 1, minimal, ss, 0}, {1, 2, minimal, ss, 2}}};
  const double interest = 0.01;
  project p(8);
  searchstate s(8);
  diagnosis d;
  load(p, x);
  ASSERT_TRUE(prepare(p, 3, d));
  ASSERT_EQ(p.deadline, 5);
  s.fitarcs(p.nrarcs());
  resetsearch(p, s);
  ASSERT_TRUE(buildtree(p, s, d));

  recursivesearch(p, s, interest);
  EXPECT_EQ(members(s.shiftset.data(), s.nrbin), (std::vector<int>{2, 1}));
  EXPECT_EQ(group(s, 1), (std::vector<int>{2, 1}));
  EXPECT_EQ(s.owner[2], 1);

  ASSERT_TRUE(shiftstep(p, s, d));
  EXPECT_EQ(starts(p), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(treearcs(p, s), (arclist{{1, 2}, {2, 0}}));
  EXPECT_TRUE(setempty(s.shiftset.data(), s.nrbin));

  recursivesearch(p, s, interest);
  EXPECT_TRUE(setempty(s.shiftset.data(), s.nrbin));

  load(p, x);
  ASSERT_TRUE(prepare(p, 3, d));
  ASSERT_TRUE(solve(p, s, interest, d));
  EXPECT_EQ(s.nriter, 2);
  EXPECT_DOUBLE_EQ(s.npv, -100.0 * std::exp(-interest * 5));
}

// Activities 1 and 2 (cash flows -100 and +10) are cut off together; the four
// arcs that leave them, 1 -> 3, 1 -> 4, 2 -> 3 and 2 -> 4, all have slack 1.
// The arc from the highest tail enters, and of its arcs the one listed last.
TEST(ShiftStep, AmongEqualSlacksTheHighestTailAndItsLastSuccessorEnter) {
  const instance x{{0, 1, 1, 2, 0},
                   {0, -100, 10, 50, 0},
                   {{0, 1, minimal, ss, 0},
                    {0, 3, minimal, ss, 0},
                    {1, 2, minimal, ss, 0},
                    {1, 3, minimal, ss, -1},
                    {1, 4, minimal, fs, 0},
                    {2, 3, minimal, ss, -1},
                    {2, 4, minimal, fs, 0},
                    {3, 4, minimal, fs, 0}}};
  project p(8);
  searchstate s(8);
  diagnosis d;
  load(p, x);
  ASSERT_TRUE(prepare(p, 0, d));
  s.fitarcs(p.nrarcs());
  resetsearch(p, s);
  ASSERT_TRUE(buildtree(p, s, d));
  ASSERT_EQ(starts(p), (std::vector<int>{0, 0, 0, 0, 2}));
  ASSERT_EQ(treearcs(p, s), (arclist{{0, 3}, {0, 1}, {1, 2}, {3, 4}}));

  recursivesearch(p, s, 0.01);
  ASSERT_EQ(members(s.shiftset.data(), s.nrbin), (std::vector<int>{2, 1}));
  ASSERT_TRUE(shiftstep(p, s, d));
  EXPECT_EQ(starts(p), (std::vector<int>{0, 1, 1, 0, 2}));
  EXPECT_EQ(treearcs(p, s), (arclist{{0, 3}, {1, 2}, {2, 4}, {3, 4}}));
}

// ---------------------------------------------------------------------------
// When the first search finds nothing to delay

struct nodelaycase {
  const char *name;
  int pctneg;
  double interest;
};

// With no discounting no delay changes the value; with only positive cash
// flows every delay loses. Either way the first search run ends the loop and
// the value is that of the initial schedule, at rate 0 the plain sum.
TEST(Solve, StopsAfterOneSearchWhenNoDelayPays) {
  const nodelaycase cases[] = {
      {"interest 0, mixed cash flows", 50, 0.0},
      {"interest 0, only negative cash flows", 100, 0.0},
      {"only positive cash flows, interest 0.01", 0, 0.01},
      {"only positive cash flows, interest 0.1", 0, 0.1},
  };
  project p(200);
  searchstate s(200);
  for (const nodelaycase &c : cases) {
    testrng g(11);
    for (int t = 0; t < 30; ++t) {
      SCOPED_TRACE(std::string(c.name) + ", instance " + std::to_string(t));
      shape sh;
      sh.nract = g.between(3, 120);
      sh.pctneg = c.pctneg;
      sh.plainends = true;
      sh.alltoend = false;
      instance x = randominstance(g, sh);
      const int offset = g.between(0, 5);
      diagnosis d;
      load(p, x);
      ASSERT_TRUE(prepare(p, offset, d)) << d.reason;
      s.fitarcs(p.nrarcs());
      resetsearch(p, s);
      ASSERT_TRUE(buildtree(p, s, d)) << d.reason;
      const std::vector<int> initial = starts(p);

      load(p, x);
      ASSERT_TRUE(prepare(p, offset, d));
      ASSERT_TRUE(solve(p, s, c.interest, d)) << d.reason;
      EXPECT_EQ(s.nriter, 1);
      EXPECT_EQ(starts(p), initial);
      double value = 0.0, sum = 0.0;
      for (int i = p.nract - 1; i >= 1; --i) {
        value += p.cf[i] * std::exp(-c.interest * (initial[i] + p.dur[i]));
        sum += p.cf[i];
      }
      EXPECT_DOUBLE_EQ(s.npv, value);
      if (c.interest == 0.0) {
        EXPECT_EQ(s.npv, sum);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Properties of every iteration on random instances

// Drives the loop one step at a time. After every shift step the schedule
// meets every arc and the tree is again a spanning tree of tight arcs; each cut
// subtree moved as a whole, by no negative amount, and nothing else moved; an
// arc that entered the tree from one cut subtree into another came from the
// one shifted later, which never moved less. At the end the schedule is
// certified optimal, and solve() reports the same schedule and nriter.
TEST(Search, EveryShiftStepKeepsASpanningTreeOfTightArcs) {
  const double rates[] = {0.0, 0.01, 0.05, 0.2};
  testrng g(3);
  project p(1000), q(1000);
  searchstate s(1000);
  for (int t = 0; t < 300; ++t) {
    shape sh;
    // Mostly one or two words a set, some more, and the last at full capacity
    // (32 words). It comes last because each reset of dist covers every row
    // that an earlier instance used.
    sh.nract = t == 299 ? 1000 : t % 10 == 0 ? g.between(40, 300) : g.between(3, 40);
    sh.maxdur = 9;
    sh.maxlag = 5;
    sh.maxpred = 3;
    sh.pctmax = g.between(0, 40);
    sh.maxslack = 4;
    sh.pctneg = g.between(0, 100);
    sh.alltoend = false;
    sh.plainends = true;
    const instance x = randominstance(g, sh);
    const int offset = g.between(0, 12);
    const double interest = rates[g.below(4)];
    SCOPED_TRACE("instance " + std::to_string(t) + " of " + std::to_string(sh.nract) +
                 " activities, deadline offset " + std::to_string(offset) + ", interest " +
                 std::to_string(interest));
    diagnosis d;
    load(p, x);
    ASSERT_TRUE(prepare(p, offset, d)) << d.reason;
    const int n = p.nract, end = n - 1;
    s.fitarcs(p.nrarcs());
    resetsearch(p, s);
    ASSERT_TRUE(buildtree(p, s, d)) << d.reason;
    ASSERT_NO_FATAL_FAILURE(checkschedule(p, s));

    int steps = 0;
    for (;;) {
      recursivesearch(p, s, interest);
      ASSERT_NO_FATAL_FAILURE(checkgroups(p, s));
      const std::vector<int> shifted = members(s.shiftset.data(), s.nrbin);
      if (shifted.empty()) break;
      const std::vector<int> before = starts(p), owner(s.owner.begin(), s.owner.begin() + n);
      const arclist oldtree = treearcs(p, s);
      ASSERT_TRUE(shiftstep(p, s, d)) << d.reason;
      ++steps;
      ASSERT_LE(steps, 10 * n * n) << "the loop does not end";
      ASSERT_NO_FATAL_FAILURE(checkschedule(p, s));
      EXPECT_TRUE(setempty(s.shiftset.data(), s.nrbin));

      std::vector<int> cut(n, 0), delta(n, 0);
      for (int k : shifted) cut[k] = 1;
      for (int k = 0; k < n; ++k) {
        delta[k] = p.st[k] - before[k];
        if (!cut[k]) {
          ASSERT_EQ(delta[k], 0) << k << " moved but was not cut off";
        }
      }
      for (int k : shifted) {
        ASSERT_EQ(delta[k], delta[owner[k]]) << k << " did not move with its head";
        ASSERT_GE(delta[k], 0) << "a feasible schedule moved earlier";
      }
      const arclist newtree = treearcs(p, s);
      for (auto [i, j] : newtree) {
        if (intree(oldtree, i, j)) continue;
        ASSERT_TRUE(cut[i]) << "entering arc " << i << " -> " << j << " from outside the cut";
        if (cut[j]) {
          EXPECT_LE(delta[owner[j]], delta[owner[i]])
              << "entering arc " << i << " -> " << j << ": a later stage shifted less";
        }
      }
      if (intree(oldtree, end, 0)) {
        EXPECT_TRUE(intree(newtree, end, 0)) << "the deadline arc left the tree";
      }
    }
    char why[200] = {};
    EXPECT_TRUE(certify(p, s, interest, why, sizeof why)) << why;

    load(q, x);
    ASSERT_TRUE(prepare(q, offset, d));
    ASSERT_TRUE(solve(q, s, interest, d)) << d.reason;
    EXPECT_EQ(s.nriter, steps + 1);
    EXPECT_EQ(starts(q), starts(p));
    EXPECT_EQ(s.npv, evaluatenpv(p, interest));
  }
}

// ---------------------------------------------------------------------------
// Earliest starts

// The relaxation as first described: after every single improvement the scan
// starts again at activity 0, each row from its last entry. False when more
// than `cap` improvements were needed: around a cycle of positive length the
// starts rise without end, while the instances here need at most a few
// hundred improvements otherwise.
bool restartrelaxation(const project &p, std::vector<long long> &st, long long cap) {
  st.assign(p.nract, nostart);
  st[0] = 0;
  long long improvements = 0;
  for (bool improved = true; improved;) {
    improved = false;
    for (int i = 0; i < p.nract && !improved; ++i)
      for (int k = p.nrsuc(i) - 1; k >= 0 && !improved; --k) {
        int j = p.suc(i)[k];
        long long c = st[i] + p.dist(i, j);
        if (c > st[j]) {
          st[j] = c;
          improved = true;
          if (++improvements > cap) return false;
        }
      }
  }
  return true;
}

// On instances with unreached activities (they keep their mark -999 or are
// pushed from it), listed pairs without a lag in the listed direction, and
// maximal lags that may close a cycle of positive length.
TEST(EarlyStarts, AgreesWithTheRestartingRelaxation) {
  testrng g(5);
  project p(64);
  int cycles = 0;
  for (int t = 0; t < 500; ++t) {
    shape sh;
    sh.nract = g.between(3, 40);
    sh.minlag = -3;
    sh.pctunlisted = 30;
    sh.pctmax = 25;
    sh.minslack = -2;
    sh.alltoend = g.chance(50);
    const instance x = randominstance(g, sh);
    SCOPED_TRACE("instance " + std::to_string(t));
    load(p, x);
    std::vector<long long> expected;
    bool ends = restartrelaxation(p, expected, 5000);
    diagnosis d;
    for (int i = 0; i < p.nract; ++i) p.st[i] = 12345; // earlystarts sets its own marks
    bool ok = earlystarts(p, d);
    ASSERT_EQ(ok, ends) << d.reason;
    if (!ok) {
      EXPECT_EQ(d.kind, failure::infeasible);
      ++cycles;
      continue;
    }
    for (int i = 0; i < p.nract; ++i) EXPECT_EQ(p.st[i], expected[i]) << "activity " << i;
  }
  EXPECT_GT(cycles, 0); // the instances are meant to include cycles of positive length
}
