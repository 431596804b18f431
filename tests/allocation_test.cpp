// Nothing is allocated once a solve has begun: the tables are sized when the
// instance has been read (searchstate::fitarcs), whatever the solve meets and
// however the networks of a run grow from one instance to the next. Every
// allocation of this program goes through the operator new below, which
// counts the calls made while `counting` is set.
#include <gtest/gtest.h>

// The operator new below takes its memory from malloc, where the compiler
// sees it: it then folds a vector's malloc and zero fill into calloc and
// takes the sized delete that frees it for a mismatch, which it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>
#include <string>

#include "instance/earlystarts.h"
#include "instance/readgpr.h"
#include "search/search.h"
#include "search/warmsolve.h"
#include "testinstances.h"

using namespace quorrel;

namespace {
bool counting = false;
long allocations = 0;
} // namespace

void *operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void *p = std::malloc(size > 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined, so that the compiler does not take the free for a mismatch
// with the operator new it meets at the caller.
[[gnu::noinline]] void operator delete(void *p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// An instance file, the run's parameters, and how its solve ends: "optimal"
// or the status of the failure.
struct solvecase {
  const char *name;
  std::string file;
  int pctneg, offset;
  double interest;
  const char *ends;
};

testinstances::genparams shaped(int nract, int backpct) {
  testinstances::genparams g;
  g.nract = nract;
  g.backpct = backpct;
  return g;
}

// Every way a solve can end, from instances that the reading accepts, then
// networks that grow from one instance to the next in the same tables.
TEST(Solve, AllocatesNothingOnceTheInstanceIsRead) {
  using testinstances::generategpr;
  const solvecase cases[] = {
      {"a small instance", goodfile, 50, 10, 0.01, "optimal"},
      // normlags raises the lag out of activity 1: a cycle of length 3.
      {"a cycle once the lags are normalised",
       "3 0\n0 2 2 1 1 -5 3 1 3 0\n1 2 1 1 1 3 3 1 3 0\n0 0\n", 50, 0, 0.01, "infeasible"},
      // The end waits for activity 2, which nothing lists, past the deadline.
      {"the end pushed from an unreached activity", "3 0\n0 1 3 1 1 0\n5000 1 3 1 5 0\n0 0\n", 50,
       0, 0.01, "infeasible"},
      {"the deadline not met", "3 0\n0 1 2 1 3 0\n5 1 3 1 2 0\n0 0\n", 50, 0, 0.01, "infeasible"},
      {"an activity not joined by tight arcs", "3 0\n0 1 3 1 3 0\n2 1 3 1 3 0\n0 0\n", 50, 0, 0.01,
       "not connected"},
      {"the end with successors", "3 0\n0 1 3 1 3 0\n3 0\n0 1 2 1 1 0\n", 50, 0, 0.01, "bad file"},
      {"a delay that nothing limits", "3 0\n0 2 2 1 3 0 3 1 3 0\n2 0\n0 0\n", 50, 0, 0.01,
       "unbounded"},
      {"a discount factor beyond a double", goodfile, 0, 1000000, -0.01, "unbounded"},
      {"a chain of 200", chain(200), 50, 10, 0.01, "optimal"},
      {"200 activities with maximal lags", generategpr(shaped(200, 30), 1), 50, 10, 0.01,
       "optimal"},
      {"600 activities, denser", generategpr(shaped(600, 60), 2), 50, 20, 0.05, "optimal"},
      {"1000 activities", generategpr(shaped(1000, 40), 3), 50, 5, 0.01, "optimal"},
  };
  project p(1000);
  searchstate s(1000);
  for (const solvecase &c : cases) {
    SCOPED_TRACE(c.name);
    diagnosis d;
    p.in.openmemory(c.file.data(), c.file.size());
    ASSERT_TRUE(readgpr(p, p.in, d)) << d.reason;
    ASSERT_TRUE(prepareasprogram(p, c.pctneg, c.offset, d)) << d.reason;
    s.fitarcs(p.nrarcs());

    allocations = 0;
    counting = true;
    const bool solved = solve(p, s, c.interest, d);
    counting = false;

    EXPECT_EQ(allocations, 0);
    EXPECT_STREQ(solved ? "optimal" : describe(d.kind).status, c.ends) << d.reason;
  }
}

// Warm solves too, whatever the changes between them: relations added and
// removed, cash flows and the deadline; the tables are sized before each.
TEST(Solve, AllocatesNothingWhenWarm) {
  using namespace testinstances;
  testrng g(4);
  shape sh;
  sh.nract = 200;
  sh.pctmax = 30;
  instance x = randominstance(g, sh);
  const std::size_t keep = x.rel.size();
  project p(200);
  searchstate s(200);
  warmstart w(200);
  int deadline = 0, solved = 0;
  for (int step = 0; step < 300; ++step) {
    const int what = g.below(4);
    if (what == 0) {
      x.rel.push_back({g.between(1, 197), g.between(2, 198), minimal, fs, 0});
    } else if (what == 1 && x.rel.size() > keep) {
      x.rel.pop_back();
    } else if (what == 2) {
      x.cf[g.between(1, 198)] = g.between(-500, 500);
    } else {
      deadline = g.between(0, 30);
    }
    load(p, x);
    diagnosis d;
    if (!earlystarts(p, d)) continue;
    p.deadline = p.st[p.nract - 1] + deadline;
    normlags(p);
    s.fitarcs(p.nrarcs());
    w.fitarcs(p.nrarcs());

    allocations = 0;
    counting = true;
    solved += warmsolve(p, s, w, 0.01, d) ? 1 : 0;
    counting = false;
    EXPECT_EQ(allocations, 0) << "step " << step;
  }
  EXPECT_GT(solved, 0);
}

} // namespace
