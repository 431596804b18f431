// The best schedule of tiny random instances by enumerating integer start
// times, against the schedule and value that the search reports.
//
// The optimum of the problem lies at integer start times (the lags are whole
// numbers), so enumerating whole start times between each activity's earliest
// and latest start finds it. The enumeration knows only the problem: the
// listed arcs with their lags after normalisation, the deadline, st[0] = 0,
// and the value sum of cf[i] * exp(-interest * (st[i] + dur[i])).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "search/search.h"
#include "testinstances.h"

using namespace quorrel;

using namespace testinstances;

namespace {

struct arc {
  int from, to, lag; // st[to] >= st[from] + lag
};

struct network {
  int n = 0;
  std::vector<int> dur;
  std::vector<double> cf;
  std::vector<arc> arcs; // the listed pairs and the deadline arc end -> 0
};

// The network of a prepared instance, before the search adds anything to it.
network networkof(const project &p, int deadline) {
  network w;
  w.n = p.nract;
  w.dur.assign(p.dur.begin(), p.dur.begin() + w.n);
  w.cf.assign(p.cf.begin(), p.cf.begin() + w.n);
  for (int i = 0; i < w.n; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) w.arcs.push_back({i, p.suc(i)[k], p.dist(i, p.suc(i)[k])});
  w.arcs.push_back({w.n - 1, 0, -deadline});
  return w;
}

double term(const network &w, int i, int start, double interest) {
  return w.cf[i] * std::exp(-interest * (start + w.dur[i]));
}

double value(const network &w, const std::vector<int> &st, double interest) {
  double v = 0.0;
  for (int i = 0; i < w.n; ++i) v += term(w, i, st[i], interest);
  return v;
}

bool holds(const network &w, const std::vector<int> &st) {
  if (st[0] != 0) return false;
  for (const arc &a : w.arcs)
    if (static_cast<long long>(st[a.to]) < static_cast<long long>(st[a.from]) + a.lag) return false;
  return true;
}

constexpr long long unreached = LLONG_MIN / 4;

// Longest lag sums over chains of arcs: from activity 0 to every activity
// (towards = false), or from every activity to activity 0 (towards = true).
// False when they keep growing: a cycle of positive length, no schedule.
bool longest(const network &w, bool towards, std::vector<long long> &len) {
  len.assign(w.n, unreached);
  len[0] = 0;
  for (int pass = 0; pass <= w.n; ++pass) {
    bool changed = false;
    for (const arc &a : w.arcs) {
      int known = towards ? a.to : a.from, other = towards ? a.from : a.to;
      if (len[known] == unreached || len[known] + a.lag <= len[other]) continue;
      len[other] = len[known] + a.lag;
      changed = true;
    }
    if (!changed) return true;
  }
  return false;
}

// Depth-first over the activities in index order; each activity takes every
// whole start time that the arcs to the activities before it allow. A branch
// is left when even the best value of each later activity over its whole
// range cannot beat the best schedule found.
struct enumeration {
  const network &w;
  double interest;
  std::vector<int> lo = {}, hi = {}, st = {};
  std::vector<double> rest = {}; // rest[k]: best terms of activities k.. over their ranges
  bool found = false;
  double best = 0.0;
  std::vector<int> beststart = {};

  void run(int k, double sofar) {
    if (k == w.n) {
      if (!found || sofar > best) {
        best = sofar;
        beststart = st;
      }
      found = true;
      return;
    }
    long long low = lo[k], high = hi[k];
    for (const arc &a : w.arcs) {
      if (a.from == k && a.to == k && a.lag > 0) return;
      if (a.to == k && a.from < k) low = std::max(low, static_cast<long long>(st[a.from]) + a.lag);
      if (a.from == k && a.to < k) high = std::min(high, static_cast<long long>(st[a.to]) - a.lag);
    }
    if (low > high) return;
    // Best start first: early for a positive cash flow, late for a negative one,
    // so the first start whose bound fails ends the loop.
    bool early = w.cf[k] >= 0;
    for (long long t = early ? low : high; early ? t <= high : t >= low; t += early ? 1 : -1) {
      double v = term(w, k, static_cast<int>(t), interest);
      if (found && sofar + v + rest[k + 1] <= best) break;
      st[k] = static_cast<int>(t);
      run(k + 1, sofar + v);
    }
  }
};

// The best value over all schedules of `w`, or false when there is none.
bool bestschedule(const network &w, double interest, double &best, std::vector<int> &start) {
  std::vector<long long> from0, to0;
  if (!longest(w, false, from0) || !longest(w, true, to0)) return false;
  enumeration e{w, interest};
  e.lo.resize(w.n);
  e.hi.resize(w.n);
  e.st.assign(w.n, 0);
  e.rest.assign(w.n + 1, 0.0);
  for (int i = 0; i < w.n; ++i) {
    // Every activity is reached from activity 0 and reaches it (over the end
    // and the deadline arc), so both bounds are finite.
    EXPECT_NE(from0[i], unreached) << "activity " << i << " has no earliest start";
    EXPECT_NE(to0[i], unreached) << "activity " << i << " has no latest start";
    if (from0[i] == unreached || to0[i] == unreached) return false;
    e.lo[i] = static_cast<int>(from0[i]);
    e.hi[i] = static_cast<int>(-to0[i]);
    if (e.lo[i] > e.hi[i]) return false;
  }
  for (int i = w.n - 1; i >= 0; --i)
    e.rest[i] = e.rest[i + 1] +
                std::max(term(w, i, e.lo[i], interest), term(w, i, e.hi[i], interest));
  e.run(1, 0.0);
  if (!e.found) return false;
  best = e.best;
  start = e.beststart;
  return true;
}

std::string starts(const std::vector<int> &st) {
  std::string text;
  for (int v : st) {
    text += ' ';
    text += std::to_string(v);
  }
  return text;
}

std::string describe(const instance &x) {
  std::string text = "durations";
  for (int v : x.dur) {
    text += ' ';
    text += std::to_string(v);
  }
  text += "\ncash flows";
  for (int v : x.cf) {
    text += ' ';
    text += std::to_string(v);
  }
  text += "\nrelations (from to kind type lag):";
  for (const relation &r : x.rel) {
    char line[80];
    std::snprintf(line, sizeof line, "\n  %d %d %d %d %d", r.from, r.to, r.kind, r.type, r.lag);
    text += line;
  }
  return text;
}

} // namespace

TEST(BruteForce, SearchFindsTheBestScheduleOrReportsThatThereIsNone) {
  const double rates[] = {0.0, 0.01, 0.05, 0.2};
  const int offsets[] = {0, 2, 6};
  const int pctnegs[] = {0, 30, 50, 80, 100};
  testrng g(7);
  project p(16);
  searchstate s(16);
  int solved = 0, infeasibles = 0;
  for (int t = 0; t < 600; ++t) {
    shape sh;
    sh.nract = g.between(3, 8);
    sh.maxdur = 5;
    sh.minlag = -g.between(0, 3);
    sh.maxlag = g.between(0, 5);
    sh.maxpred = g.between(0, 3);
    sh.pctstart = g.between(0, 100);
    sh.pctmax = g.between(0, 50);
    sh.minslack = -1; // some maximal lags leave no schedule
    sh.pctneg = pctnegs[g.below(5)];
    instance x = randominstance(g, sh);
    for (int offset : offsets)
      for (double interest : rates) {
        SCOPED_TRACE("instance " + std::to_string(t) + ", deadline offset " +
                     std::to_string(offset) + ", interest " + std::to_string(interest) + "\n" +
                     describe(x));
        load(p, x);
        diagnosis d;
        bool ok = prepare(p, offset, d);
        // Without earliest starts there is no deadline; a cycle of positive
        // length leaves no schedule for any deadline, so any one will do.
        network w = networkof(p, ok ? p.deadline : 50);
        double best = 0.0;
        std::vector<int> beststart;
        bool exists = bestschedule(w, interest, best, beststart);
        s.fitarcs(p.nrarcs());
        if (ok) ok = solve(p, s, interest, d);
        ASSERT_EQ(ok, exists) << (ok ? "the search found a schedule" : d.reason);
        if (!ok) {
          EXPECT_EQ(d.kind, failure::infeasible) << d.reason;
          ++infeasibles;
          continue;
        }
        ++solved;
        std::vector<int> st(p.st.begin(), p.st.begin() + w.n);
        double scale = 0.0;
        for (double c : w.cf) scale += std::abs(c);
        EXPECT_TRUE(holds(w, st)) << "the reported schedule breaks a lag or the deadline";
        EXPECT_NEAR(value(w, st, interest), s.npv, 1e-9 * std::max(1.0, scale));
        EXPECT_NEAR(s.npv, best, 1e-9 * std::max(1.0, scale))
            << "starts found by the search:" << starts(st)
            << "\nstarts found by enumeration:" << starts(beststart);
      }
  }
  // The random instances are meant to cover both outcomes.
  EXPECT_GT(solved, 0);
  EXPECT_GT(infeasibles, 0);
}
