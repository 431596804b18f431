// Scarce resources: the readers keep capacities and demands, the check of a
// schedule's profile, the search against brute force on tiny projects, and
// hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "resources/profile.h"
#include "resources/solveresources.h"
#include "search/search.h"
#include <quorrel/quorrel.h>

#include "formats/loadinstance.h"
#include "testfiles.h"

using namespace quorrel;

namespace {

// Holds what one load yields: the project, its names and settings, and the reason when it fails.
// The search state s is only fitted to the project once the number of arcs is known, so fill this
// through loadtext before solving with it.
struct loadedproject {
  project p{1000};
  searchstate s{1000};
  instancesetup u;
  diagnosis d;
  bool ok = false;
};

// The text goes through a real file, so the loader runs as it would for a user's file. The outcome
// is kept in ok rather than asserted, because some tests load faulty text on purpose and then read
// d.reason.
void loadtext(loadedproject &x, const std::string &text, const std::string &name = "p.json") {
  tempdir dir;
  writefile(dir / name, text);
  toolparams t;
  x.ok = loadinstance(dir / name, t, x.p, x.u, x.d);
  x.s.fitarcs(x.p.nrarcs());
}

// A failed load is recorded with its reason but does not stop here: gtest's ASSERT macros cannot
// be used in a function that returns a value.
rcresult solvetext(loadedproject &x, const std::string &text) {
  loadtext(x, text);
  EXPECT_TRUE(x.ok) << x.d.reason;
  return solveresources(x.p, x.s, x.u.interest, x.u.info.resources, rcoptions{});
}

// Every whole-number schedule within 0..deadline, activity by activity in
// index order, kept when it meets every listed arc, the deadline and every
// capacity at every time: the best NPV, or none.
struct bruteforce {
  const project &p;
  double interest;
  std::vector<int> st;
  bool found = false;
  double best = 0.0;
  std::vector<int> beststart;

  // Tells whether activity upto fits with those before it. The earlier ones must already have
  // passed, so only pairs and times that involve upto are looked at. Entries of st past upto are
  // left over from other branches and must not be read.
  bool consistent(int upto) const {
    for (int i = 0; i <= upto; ++i)
      for (int k = 0; k < p.nrsuc(i); ++k) {
        int j = p.suc(i)[k], lag = p.lag(i)[k];
        // Arcs may point either way in index order, so upto is tested as tail and as head. An arc
        // asks st[j] >= st[i] + lag; a negative lag therefore sets a maximum: with lag -3, j may
        // start at most 3 before i.
        if ((i == upto || j == upto) && j <= upto && lag != nolag && st[j] < st[i] + lag)
          return false;
      }
    // every time the new activity runs
    for (int t = st[upto]; t < st[upto] + p.dur[upto]; ++t)
      for (int k = 0; k < p.nrren; ++k) {
        int use = 0;
        for (int a = 0; a <= upto; ++a)
          if (st[a] <= t && t < st[a] + p.dur[a]) use += p.demand(a, k);
        // Use equal to the capacity is allowed.
        if (use > p.cap[k]) return false;
      }
    return true;
  }

  // Depth first: each start that fits is kept in st while the later activities are tried, and a
  // start that does not fit cuts off everything below it.
  void run(int i) {
    if (i == p.nract) {
      double npv = 0.0;
      // The cash flow falls at the finish: start 2, duration 3 and rate 0.1 give a factor of
      // e^-0.5.
      for (int a = p.nract - 1; a >= 0; --a)
        if (p.cf[a] != 0.0)
          npv += std::exp(static_cast<double>(st[a] + p.dur[a]) * -interest) * p.cf[a];
      // Among equal NPVs the first schedule met stays.
      if (!found || npv > best) {
        found = true;
        best = npv;
        beststart = st;
      }
      return;
    }
    // Activity 0 is held at time 0. The others try 0..deadline inclusive, and as the last activity
    // is the project's end, its own range is what enforces the deadline. With 7 activities plus
    // start and end, and deadline 10, that is up to 11^8 schedules before cutting.
    for (int t = i == 0 ? 0 : 0; t <= (i == 0 ? 0 : p.deadline); ++t) {
      st[i] = t;
      if (consistent(i)) run(i + 1);
    }
  }
};

// A random project file: n activities, 1 or 2 resources, FS relations and now
// and then a maximal SS lag, cash flows of both signs, a deadline a little
// above the longest chain.
std::string randomproject(std::mt19937 &g, int n, int nres) {
  // Both ends are included. Every call advances g, so adding, dropping or reordering a draw
  // changes all the projects that follow.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  std::string text = "{\"resources\": [";
  for (int k = 0; k < nres; ++k)
    text += std::string(k ? ", " : "") + "{\"id\": \"r" + std::to_string(k) +
            "\", \"capacity\": " + std::to_string(pick(2, 4)) + "}";
  text += "], \"activities\": [";
  int total = 0;
  for (int i = 0; i < n; ++i) {
    int d = pick(0, 4);
    total += d;
    text += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(i) +
            ", \"duration\": " + std::to_string(d) +
            ", \"cashflow\": " + std::to_string(pick(-50, 50) * 10) + ", \"demands\": {";
    // About one demand in ten is 5, above any capacity drawn (2..4). If that activity has a
    // duration above 0, no schedule can exist, which supplies infeasible cases.
    for (int k = 0; k < nres; ++k)
      text += std::string(k ? ", " : "") + "\"r" + std::to_string(k) +
              "\": " + std::to_string(pick(0, 9) == 0 ? 5 : pick(0, 2));
    text += "}}";
  }
  text += "], \"relations\": [";
  bool first = true;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // Of ten rolls, seven give no relation, two a relation of the default type, and one an SS
      // relation with a maximum: a maximum of 3 lets j start 0 to 3 after i. Relations run from a
      // lower to a higher index.
      int roll = pick(0, 9);
      if (roll > 2) continue;
      text += std::string(first ? "" : ", ") + "{\"from\": " + std::to_string(i) +
              ", \"to\": " + std::to_string(j);
      text += roll == 0 ? ", \"type\": \"SS\", \"min\": 0, \"max\": " + std::to_string(pick(0, 4))
                        : std::string("");
      text += "}";
      first = false;
    }
  // Drawn from half the summed durations to 2 above the sum, then capped at 10 to keep the brute
  // force affordable. A sum of 8 gives 4..10, a sum of 20 gives 10 every time.
  text += "], \"deadline\": " + std::to_string(std::min(10, pick(total / 2, total + 2))) +
          ", \"interest\": 0.05}";
  return text;
}

} // namespace

TEST(Resources, ReadersKeepCapacitiesAndDemands) {
  tempdir dir;
  // Two resources of capacity 4 and 2; activity 2 uses 3 and 1, activity 3 uses 0 and 2.
  writefile(dir / "r.gpr", "4 2 4 2\n0 0 0 1 2 1 3 0\n3 3 1 1 3 1 3 0\n2 0 2 1 4 1 3 0\n0 0 0 0\n");
  project p;
  diagnosis d;
  projectinfo info;
  ASSERT_TRUE(readany(dir / "r.gpr", p, info, d)) << d.reason;
  ASSERT_EQ(p.nrren, 2);
  EXPECT_EQ(p.cap, (std::vector<int>{4, 2}));
  // The file numbers activities from 1 and demand() from 0, so activity 2 is index 1.
  EXPECT_EQ(p.demand(1, 0), 3);
  EXPECT_EQ(p.demand(1, 1), 1);
  EXPECT_EQ(p.demand(2, 1), 2);

  const std::string sets = QUORREL_BENCHMARKS;
  if (std::filesystem::exists(sets + "/J10/PSP1.SCH")) {
    // The same p is read into again, so the two capacities of the first file must be replaced, not
    // added to.
    ASSERT_TRUE(readany(sets + "/J10/PSP1.SCH", p, info, d)) << d.reason;
    EXPECT_EQ(p.nrren, 5);
    EXPECT_EQ(p.cap, (std::vector<int>(5, 5)));
    // The last five numbers of the quoted line are the demands, so resource index 2 is the middle
    // one.
    EXPECT_EQ(p.demand(3, 2), 2); // "3 1 3 4 0 2 2 3"
  }
  if (std::filesystem::exists(sets + "/j30/j301_1.sm")) {
    ASSERT_TRUE(readany(sets + "/j30/j301_1.sm", p, info, d)) << d.reason;
    EXPECT_EQ(p.nrren, 4);
  }
}

TEST(Resources, ProjectFileResourcesAndTheirFaults) {
  loadedproject x;
  loadtext(x, R"({"resources": [{"id": "crew", "capacity": 3}, {"id": "crane", "capacity": 1}],
    "activities": [{"id": "a", "duration": 2, "demands": {"crew": 2, "crane": 1}},
                   {"id": "b", "duration": 1, "demands": {"crew": 1}}]})");
  ASSERT_TRUE(x.ok) << x.d.reason;
  EXPECT_EQ(x.p.cap, (std::vector<int>{3, 1}));
  EXPECT_EQ(x.p.demand(1, 0), 2); // a is index 1: the added start is 0
  EXPECT_EQ(x.p.demand(2, 1), 0); // not named: 0
  EXPECT_EQ(x.u.info.resources, (std::vector<std::string>{"crew", "crane"}));

  struct fault {
    const char *text, *message;
  } faults[] = {
      {R"({"resources": [{"id": "crew", "capacity": 3}], "activities": [{"id": "a", "duration": 1, "demands": {"cook": 1}}]})",
       "activity 1 (id \"a\"): demands: \"cook\" is not the id of a resource"},
      {R"({"resources": [{"id": "crew", "capacity": 3}], "activities": [{"id": "a", "duration": 1, "demands": {"crew": -1}}]})",
       "activity 1 (id \"a\"): the demand of \"crew\" -1 lies outside 0..100000"},
      {R"({"resources": [{"id": "crew", "capacity": -2}], "activities": []})",
       "resource 1 (id \"crew\"): capacity -2 lies outside 0..100000"},
      {R"({"resources": [{"id": "crew", "capacity": 1}, {"id": "crew", "capacity": 2}], "activities": []})",
       "resource 2 (id \"crew\"): the id \"crew\" is given to an earlier resource too"},
  };
  // A fresh project each time, so that no message can be left over from the fault before.
  for (const fault &f : faults) {
    loadedproject y;
    loadtext(y, f.text);
    EXPECT_FALSE(y.ok);
    EXPECT_EQ(std::string(y.d.reason), f.message);
  }
}

TEST(Resources, SameOptimumAndStatusAsBruteForce) {
  std::mt19937 g(7);
  int optimal = 0, infeasibles = 0;
  for (int round = 0; round < 150; ++round) {
    // Six rounds in a row cover each pairing of 5, 6 or 7 activities with 1 or 2 resources.
    const int n = 5 + round % 3, nres = 1 + round % 2;
    const std::string text = randomproject(g, n, nres);
    loadedproject x;
    loadtext(x, text);
    if (!x.ok) continue; // the deadline is below the earliest end
    // st must have its full length beforehand, since run writes by index. b refers to x.p and must
    // not outlive x.
    bruteforce b{x.p,   x.u.interest, std::vector<int>(static_cast<std::size_t>(x.p.nract)),
                 false, 0.0,          {}};
    b.run(0);
    rcresult r = solveresources(x.p, x.s, x.u.interest, x.u.info.resources, rcoptions{});
    if (!b.found) {
      EXPECT_EQ(r.status, rcstatus::infeasible) << text;
      ++infeasibles;
      continue;
    }
    ++optimal;
    ASSERT_EQ(r.status, rcstatus::optimal) << text;
    // The tolerance is relative, but never below 1e-9, as an NPV may lie near 0. Starts are not
    // compared, because several schedules can share the best NPV; the one returned is checked for
    // itself below.
    EXPECT_NEAR(r.npv, b.best, 1e-9 * std::max(1.0, std::fabs(b.best))) << text;
    diagnosis why;
    EXPECT_TRUE(checkschedule(x.p, r.st.data(), why)) << why.reason << "\n" << text;
    // Once optimality is proved the bound must be the very same number as the NPV, hence no
    // tolerance.
    EXPECT_EQ(r.bound, r.npv);
    EXPECT_EQ(r.gap, 0.0);
  }
  // Both outcomes are met often enough to matter.
  EXPECT_GT(optimal, 50);
  EXPECT_GT(infeasibles, 10);
}

// The crane (capacity 1) is wanted by two activities; rate 0.1.
//   root:     a +100 and b -100, 2 long each, deadline 4. Without resources a
//             goes first (0..2) and b last (2..4): the bound meets the
//             capacity at the root, NPV 100 e^-0.2 - 100 e^-0.4.
//   delay:    a +300 2 long, b +100 3 long, deadline 10. Both want time 0; a
//             first gives 300 e^-0.2 + 100 e^-0.5 = 306.27, b first
//             100 e^-0.3 + 300 e^-0.5 = 256.04: b's positive cash flow waits.
//   resource: a and b 3 long, deadline 5: they fit together without the
//             crane, but one after the other they need 6.
std::string cranes(int da, int ca, int db, int cb, int deadline, int demand = 1) {
  // The parameter demand is a's alone; b always takes 1. No activity asks for spare, which brings
  // up the note that the tests expect.
  return R"({"resources": [{"id": "crane", "capacity": 1}, {"id": "spare", "capacity": 2}],
    "activities": [{"id": "a", "duration": )" +
         std::to_string(da) + R"(, "cashflow": )" + std::to_string(ca) +
         R"(, "demands": {"crane": )" + std::to_string(demand) + R"(}},
      {"id": "b", "duration": )" +
         std::to_string(db) + R"(, "cashflow": )" + std::to_string(cb) +
         R"(, "demands": {"crane": 1}}], "deadline": )" + std::to_string(deadline) +
         R"(, "interest": 0.1})";
}

TEST(Resources, HandWorkedCases) {
  {
    loadedproject x;
    rcresult r = solvetext(x, cranes(2, 100, 2, -100, 4));
    EXPECT_EQ(r.status, rcstatus::optimal);
    EXPECT_NEAR(r.npv, 100 * std::exp(-0.2) - 100 * std::exp(-0.4), 1e-12);
    EXPECT_EQ(r.bound, r.npv);
    EXPECT_EQ(r.note, "resource \"spare\" is used by no activity");
  }
  {
    loadedproject x;
    rcresult r = solvetext(x, cranes(2, 300, 3, 100, 10));
    EXPECT_EQ(r.status, rcstatus::optimal);
    EXPECT_NEAR(r.npv, 300 * std::exp(-0.2) + 100 * std::exp(-0.5), 1e-12);
    // In order: added start, a, b, added end. b waits for a until 2, and the end follows at 2 + 3
    // = 5.
    EXPECT_EQ(r.st, (std::vector<int>{0, 0, 2, 5}));
  }
  {
    loadedproject x;
    rcresult r = solvetext(x, cranes(3, 100, 3, 100, 5));
    EXPECT_EQ(r.status, rcstatus::infeasible);
    EXPECT_TRUE(r.st.empty());
    EXPECT_STREQ(r.why.reason, "no schedule meets the relations, the resources and the deadline");
  }
  {
    loadedproject x;
    // The deadline of 50 leaves ample time, so only a's demand of 2 can be the cause.
    rcresult r = solvetext(x, cranes(3, 100, 3, 100, 50, 2));
    EXPECT_EQ(r.status, rcstatus::infeasible);
    EXPECT_STREQ(r.why.reason,
                 "activity 2 needs 2 of resource \"crane\", more than its capacity 1");
    ASSERT_EQ(r.why.nrnamed, 1);
    // The message counts from 1 with the added start as activity 1, so a is "activity 2" there but
    // index 1 here.
    EXPECT_EQ(r.why.named[0].index, 1);
  }
}

TEST(Resources, CheckCatchesABrokenCapacity) {
  loadedproject x;
  loadtext(x, cranes(2, 300, 3, 100, 10));
  ASSERT_TRUE(x.ok);
  diagnosis why;
  // The end at 3 respects b's duration and the deadline, leaving the crane as the only thing
  // broken.
  std::vector<int> both{0, 0, 0, 3}; // a and b together at 0
  EXPECT_FALSE(checkschedule(x.p, both.data(), why));
  EXPECT_STREQ(why.reason,
               "activity 2 and activity 3 use 2 of resource 1 at time 0, above its capacity 1");
  // Rewrites the reason in place with the activities' ids; the resource keeps its number.
  nameactivities(x.u.info, why);
  EXPECT_STREQ(
      why.reason,
      "activity \"a\" and activity \"b\" use 2 of resource 1 at time 0, above its capacity 1");
  std::vector<int> late{0, 0, 2, 11}; // the end after the deadline
  EXPECT_FALSE(checkschedule(x.p, late.data(), why));
  EXPECT_STREQ(why.reason, "the end starts at 11, after the deadline 10");
  // b runs 2..5, so an end at 4 breaks the relation from b to the end.
  std::vector<int> early{0, 0, 2, 4}; // the end before b finishes
  EXPECT_FALSE(checkschedule(x.p, early.data(), why));
  std::vector<int> good{0, 0, 2, 5};
  EXPECT_TRUE(checkschedule(x.p, good.data(), why)) << why.reason;
}

TEST(Resources, LibraryProjectInMemoryEqualsTheProjectFile) {
  quorrel::Project q(0.1);
  const int crane = q.add_resource(1, "crane");
  q.add_resource(2, "spare");
  const int a = q.add_activity(2, 300, "a"), b = q.add_activity(3, 100, "b");
  q.set_demand(a, crane, 1);
  q.set_demand(b, crane, 1);
  q.set_deadline(10);
  quorrel::ResourceResult r = q.solve_resources(5.0);
  loadedproject x;
  rcresult f = solvetext(x, cranes(2, 300, 3, 100, 10));
  EXPECT_EQ(r.status, quorrel::ResourceStatus::optimal);
  ASSERT_TRUE(r.npv.has_value());
  EXPECT_EQ(*r.npv, f.npv);
  // The library reports only the activities added by the caller: the file's schedule {0, 0, 2, 5}
  // without its start and end.
  EXPECT_EQ(r.starts, (std::vector<int>{0, 2}));
  // Equal node counts show that both ways hand the search the same project, not merely one with
  // the same optimum.
  EXPECT_EQ(r.nodes, f.nodes);
  EXPECT_EQ(r.reason, "resource \"spare\" is used by no activity");
  // Without resources the same project lets both start at 0.
  EXPECT_EQ(q.solve().starts, (std::vector<int>{0, 0}));
  // Two resources were added, so 2 is the first index out of range.
  EXPECT_THROW(q.set_demand(a, 2, 1), std::out_of_range);
  EXPECT_THROW(q.set_demand(a, crane, -1), std::invalid_argument);
  EXPECT_THROW(q.add_resource(-1), std::invalid_argument);

  // A benchmark file read by the library keeps its resources.
  const std::string sets = QUORREL_BENCHMARKS;
  // This leaves the whole test, so checks that need no benchmark files belong above it.
  if (!std::filesystem::exists(sets + "/J10/PSP1.SCH")) return;
  quorrel::ReadOptions o;
  o.deadline = 28;
  quorrel::Failure fail;
  std::optional<quorrel::Project> psp = quorrel::read(sets + "/J10/PSP1.SCH", o, fail);
  ASSERT_TRUE(psp.has_value()) << fail.text;
  EXPECT_EQ(psp->resources(), 5);
  quorrel::ResourceResult s = psp->solve_resources(5.0);
  EXPECT_EQ(s.status, quorrel::ResourceStatus::optimal);
  ASSERT_TRUE(s.npv.has_value());
  EXPECT_NEAR(*s.npv, 1040.6736565484634, 1e-9);
}

TEST(Resources, ToolSolvesWithResourcesOnlyWhenAsked) {
  tempdir dir;
  const std::string example = std::string(QUORREL_SOURCE_DIR) + "/examples/crane.json";
  outcome plain = runtool(dir.path, "solve " + example + " --format csv");
  outcome with = runtool(dir.path, "solve " + example +
                                       " --resources --verify --format csv --gantt " + (dir / "c"));
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(with.status, 0) << with.err;
  auto p = csvrows(plain.out), r = csvrows(with.out);
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(r.size(), 1u);
  // Compared as text, cut after two decimals.
  EXPECT_EQ(p[0]["npv"].substr(0, 6), "565.94"); // as without resources ever since
  // The bound column must not appear unless resources are asked for.
  EXPECT_EQ(p[0].count("bound"), 0u);
  EXPECT_EQ(r[0]["status"], "optimal");
  // Below the 565.94 of the plain run, as capacities can only take schedules away.
  EXPECT_NEAR(std::stod(r[0]["npv"]), 512.0, 0.01);
  EXPECT_EQ(r[0]["npv"], r[0]["bound"]);
  EXPECT_EQ(r[0]["gap"], "0");
  EXPECT_EQ(r[0]["check"], "passed");
  const std::string chart = readfile(r[0]["chart"]);
  EXPECT_NE(chart.find("<title>capacity 2</title>"), std::string::npos); // crew
  EXPECT_NE(chart.find("<title>capacity 1</title>"), std::string::npos); // crane

  // A demand above its capacity: infeasible, naming the activity by its id.
  writefile(dir / "over.json", cranes(3, 100, 3, 100, 50, 2));
  // The tool runs inside dir, so the bare name finds the file. An infeasible project still gets
  // its row on the output, while the status is 1 and the reason goes to the error stream.
  outcome over = runtool(dir.path, "solve over.json --resources --format csv");
  EXPECT_EQ(over.status, 1);
  auto o = csvrows(over.out);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0]["status"], "infeasible");
  EXPECT_NE(over.err.find("over.json: activity \"a\" needs 2 of resource \"crane\", more than its "
                          "capacity 1; resource \"spare\" is used by no activity\n"),
            std::string::npos)
      << over.err;
}

TEST(Resources, SameResultsAndNodesWithAnyJobs) {
  const std::string sets = QUORREL_BENCHMARKS;
  if (!std::filesystem::exists(sets + "/J10/PSP1.SCH")) GTEST_SKIP() << "no benchmark sets";
  tempdir dir;
  std::string files;
  // Each name brings its own leading space, so the command below adds none after "solve".
  for (int k = 1; k <= 12; ++k) files += " " + sets + "/J10/PSP" + std::to_string(k) + ".SCH";
  auto run = [&](int jobs) {
    outcome o = runtool(dir.path, "solve" + files +
                                      " --resources --deadline 40 --format csv --jobs " +
                                      std::to_string(jobs) + " 2>/dev/null");
    auto rows = csvrows(o.out);
    // Running time differs from run to run; all other columns, and the order of the rows, must
    // match exactly.
    for (auto &r : rows) r.erase("seconds");
    return rows;
  };
  auto one = run(1);
  // Without this, runs that all printed nothing would compare as equal.
  ASSERT_EQ(one.size(), 12u);
  EXPECT_EQ(run(3), one);
  // A second run with one job shows that the results also repeat without any change in jobs.
  EXPECT_EQ(run(1), one);
}
