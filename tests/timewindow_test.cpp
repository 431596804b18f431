// The time window of each activity in the schedule: the earliest start of the
// lags as the search takes them, the latest start that keeps them and the
// deadline, the total float between and the critical flag, checked against
// every schedule of tiny instances, found by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "formats/loadinstance.h"
#include "instance/lateststarts.h"
#include "testfiles.h"
#include "testinstances.h"

namespace {

using namespace quorrel;

// Every schedule with S_0 = 0 and all starts in -lead..deadline that keeps
// the lags of `p` and the deadline (a lag may let an activity start before
// activity 0): the least and the largest start of each activity among them.
constexpr int lead = 8;
void windows(const project &p, std::vector<int> &least, std::vector<int> &most) {
  const int n = p.nract;
  least.assign(static_cast<std::size_t>(n), INT_MAX);
  most.assign(static_cast<std::size_t>(n), INT_MIN);
  std::vector<int> st(static_cast<std::size_t>(n), -lead);
  st[0] = 0;
  auto holds = [&] {
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < p.nrsuc(i); ++k)
        if (p.lag(i)[k] != nolag && st[static_cast<std::size_t>(p.suc(i)[k])] <
                                        st[static_cast<std::size_t>(i)] + p.lag(i)[k])
          return false;
    return st[static_cast<std::size_t>(n - 1)] <= p.deadline;
  };
  for (;;) {
    if (holds())
      for (std::size_t i = 0; i < st.size(); ++i) {
        least[i] = std::min(least[i], st[i]);
        most[i] = std::max(most[i], st[i]);
      }
    int k = 1; // the next vector of starts, activity 0 fixed at 0
    while (k < n && st[static_cast<std::size_t>(k)] == p.deadline)
      st[static_cast<std::size_t>(k++)] = -lead;
    if (k == n) return;
    ++st[static_cast<std::size_t>(k)];
  }
}

TEST(TimeWindow, EarliestAndLatestStartsAreThoseOfAllSchedules) {
  tempdir dir;
  int checked = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    testinstances::genparams gp;
    gp.nract = 4 + seed % 3;
    gp.maxdur = 3;
    gp.lagspread = 2;
    gp.backslack = 2;
    const std::string file = (dir.path / "D1.gpr").string();
    writefile(file, testinstances::generategpr(gp, static_cast<std::uint64_t>(seed)));
    project p(programmaxact);
    toolparams t;
    t.offset = seed % 4;
    instancesetup u;
    diagnosis d;
    if (!loadinstance(file, t, p, u, d) || p.deadline > 10) continue;
    std::vector<int> least, most;
    windows(p, least, most);
    std::vector<long long> late;
    lateststarts(p, late);
    for (int i = 0; i < p.nract; ++i) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", activity " + std::to_string(i));
      EXPECT_EQ(u.earliest[static_cast<std::size_t>(i)], least[static_cast<std::size_t>(i)]);
      EXPECT_EQ(late[static_cast<std::size_t>(i)], most[static_cast<std::size_t>(i)]);
    }
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// The schedule's columns: the window, its float, and the critical flag; an
// activity that nothing bounds from above has no latest start.
TEST(TimeWindow, TheScheduleShowsTheWindowFloatAndCriticalFlag) {
  tempdir dir;
  writefile(dir.path / "p.json", R"({"activities": [{"id": "s", "duration": 0},
    {"id": "a", "duration": 2, "cashflow": 100}, {"id": "b", "duration": 1, "cashflow": -10},
    {"id": "x", "duration": 3, "cashflow": 50}, {"id": "e", "duration": 0}],
    "relations": [{"from": "s", "to": "a"}, {"from": "a", "to": "e"}, {"from": "s", "to": "b"},
                  {"from": "b", "to": "e"}, {"from": "s", "to": "x"}],
    "start": "s", "end": "e", "deadline": 5})");
  outcome got = runtool(dir.path, "solve p.json --schedule --format csv");
  ASSERT_EQ(got.status, 0) << got.err;
  struct window {
    const char *activity, *earliest, *latest, *slack, *critical;
  };
  const window want[] = {{"s", "0", "0", "0", "true"},
                         {"a", "0", "3", "3", "false"},
                         {"b", "0", "4", "4", "false"},
                         {"x", "0", "", "", "false"},
                         {"e", "2", "5", "3", "false"}};
  const auto rows = csvrows(got.out);
  ASSERT_EQ(rows.size(), std::size(want));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].at("activity"), want[k].activity);
    EXPECT_EQ(rows[k].at("earliest"), want[k].earliest) << want[k].activity;
    EXPECT_EQ(rows[k].at("latest"), want[k].latest) << want[k].activity;
    EXPECT_EQ(rows[k].at("float"), want[k].slack) << want[k].activity;
    EXPECT_EQ(rows[k].at("critical"), want[k].critical) << want[k].activity;
  }
}

} // namespace
