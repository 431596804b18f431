// Instances for the tests and the benchmark: built in memory from a list of
// relations, random ones of a chosen shape, and random instance files, all
// drawn from a small generator of the tests' own.
//
// An instance is kept as its description (durations, cash flows, relations in
// file order) so that a test can load it afresh for every deadline offset and
// interest rate: solving changes the project tables (the deadline arc).
//
//   relation   one relation of an instance file, with indices from 0
//   instance   durations, cash flows and relations of one instance
//   load       fills the project tables as the reader does
//   prepare    what follows reading: earliest starts, deadline, normalised lags
//   testrng    a 64-bit linear congruential generator, the same on every system
//   shape      the parameters of a random instance
//   generategpr  the text of a random instance file with every lag type, maximal
//              lags that close cycles, repeated pairs and many ties; has a
//              schedule unless its maximal lags are told to cut in
//   schtogpr   a .sch benchmark file (arc i -> j with lag L: S_j >= S_i + L)
//              turned into the same text, each arc a start-to-start minimal lag
//   goodfile   the text of a small instance that solves
//   chain      the text of a chain of n activities
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "instance/earlystarts.h"
#include "instance/failure.h"
#include "instance/prepare.h"
#include "instance/project.h"
#include "instance/readgpr.h"

using namespace quorrel;

// A start, an activity of duration 2 and an end, finish-to-start.
inline const char *const goodfile = "3 0\n0 1 2 1 1 0\n2 1 3 1 1 2\n0 0\n";

// A chain of n activities, each a finish-to-start successor of the one before,
// the real ones of duration 1.
inline std::string chain(int n) {
  std::string text = std::to_string(n) + " 0\n";
  for (int k = 1; k <= n; ++k) {
    text += k == 1 || k == n ? "0" : "1";
    text += k < n ? " 1 " + std::to_string(k + 1) + " 1 3 0\n" : " 0\n";
  }
  return text;
}

// What the program does with an instance it has read: cash flows drawn from
// seed 0, pctneg percent negative, the deadline `offset` after the earliest
// end as read, the normalised lags.
inline bool prepareasprogram(project &p, int pctneg, int offset, diagnosis &d) {
  preparation w;
  w.pctneg = pctneg;
  w.offset = offset;
  preparedtimes out;
  return prepare(p, w, out, d);
}

namespace testinstances {

enum lagkind { minimal = 1, maximal = 2, nokind = 0 };
enum lagtype { ss = 1, sf = 2, fs = 3, ff = 4 };

struct relation {
  int from, to; // from lists to; the lag goes to the pair from -> to, or to -> from if maximal
  int kind, type, lag;
};

struct instance {
  std::vector<int> dur, cf; // both with one entry per activity, dummies included
  std::vector<relation> rel;
  int nract() const { return static_cast<int>(dur.size()); }
};

// The project tables of `x`, as the reader leaves them: nract, dur, cf, the
// successor lists in the order of `rel`, and the lags from the relations.
inline void load(project &p, const instance &x) {
  p.nract = x.nract();
  p.nrres = 0;
  p.deadline = 0;
  p.startnetwork();
  for (int i = 0; i < p.nract; ++i) {
    p.dur[i] = x.dur[i];
    p.cf[i] = x.cf[i];
  }
  for (const relation &r : x.rel) {
    p.addarc(r.from, r.to);
    addrelation(p, r.from, r.to, filekind(r.kind), filetype(r.type), r.lag);
  }
  p.settlenetwork();
}

// The instance's own cash flows, the earliest starts, the deadline dlextra
// after the earliest end, then the normalised lags, as the program prepares
// an instance. False (the reason in `d`) when the lags leave no schedule.
inline bool prepare(project &p, int dlextra, diagnosis &d) {
  preparation w;
  w.keep = true;
  w.offset = dlextra;
  preparedtimes times;
  return quorrel::prepare(p, w, times, d);
}

struct testrng {
  std::uint64_t state;
  explicit testrng(std::uint64_t seed) : state(seed * 2862933555777941757ULL + 3037000493ULL) {}
  std::uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
  }
  int below(int n) { return static_cast<int>((next() >> 33) % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); } // lo..hi
  bool chance(int pct) { return below(100) < pct; }
};

struct shape {
  int nract = 8;   // both dummies included, at least 3
  int maxdur = 4;  // durations 0..maxdur
  int minlag = -1; // lag values of minimal lags between real activities
  int maxlag = 3;
  int maxpred = 2;        // real predecessors per activity, 0..maxpred
  int pctstart = 30;      // chance that activity 0 lists an activity that has predecessors
  int pctunlisted = 0;    // chance that activity 0 does not list one without predecessors
  int pctmax = 25;        // chance per real activity of a maximal lag to an earlier one
  int maxslack = 2;       // a maximal lag leaves the earliest schedule 0..maxslack units
  int minslack = 0;       // negative: some maximal lags cut into the earliest schedule
  bool alltoend = true;   // every activity lists the end; else only those without successors
  bool plainends = false; // lags from 0 start-to-start and into the end finish-to-start,
                          // both at least 0, so that the normalisation changes no listed arc
  int pctneg = 50;
  int maxcash = 500; // cash flows of the real activities: 1..maxcash in magnitude
};

// The start-to-start value of a minimal lag.
inline int sslag(int type, int lag, int duri, int durj) {
  switch (type) {
  case ss: return lag;
  case sf: return lag - durj;
  case fs: return lag + duri;
  default: return lag - durj + duri;
  }
}

// The lag value of a maximal lag of `type` from i to j that demands st[i] >= st[j] + c.
inline int maxlagfor(int type, int c, int duri, int durj) {
  switch (type) {
  case ss: return -c;
  case sf: return durj - c;
  case fs: return -c - duri;
  default: return durj - duri - c;
  }
}

// A random instance: minimal lags from lower to higher indices (so they form no
// cycle), activity 0 listing every activity without predecessors, lags into the
// end activity, and maximal lags, each listed in both directions so that it
// takes part: the relation under the earlier activity, an entry without a lag
// under the later one. A maximal lag leaves the earliest schedule of the
// minimal lags between minslack and maxslack units, so with minslack >= 0 and
// plainends the instance has a schedule for every deadline offset >= 0.
inline instance randominstance(testrng &g, const shape &sh) {
  instance x;
  const int n = sh.nract, end = n - 1;
  x.dur.assign(n, 0);
  x.cf.assign(n, 0);
  for (int i = 1; i < end; ++i) {
    x.dur[i] = g.between(0, sh.maxdur);
    x.cf[i] = g.between(1, sh.maxcash);
    if (g.chance(sh.pctneg)) x.cf[i] = -x.cf[i];
  }
  std::vector<int> es(n, 0); // earliest starts of the minimal lags, for the maximal ones
  std::vector<int> hassuc(n, 0);
  std::vector<relation> maxrel;
  auto addmin = [&](int i, int j, int type, int lag) {
    x.rel.push_back({i, j, minimal, type, lag});
    int c = es[i] + sslag(type, lag, x.dur[i], x.dur[j]);
    if (j != end && c > es[j]) es[j] = c; // i < j and rows come in index order
    hassuc[i] = 1;
  };
  auto startlag = [&](int j) {
    if (sh.plainends) addmin(0, j, ss, g.between(0, sh.maxlag));
    else addmin(0, j, g.between(1, 4), g.between(0, sh.maxlag));
  };
  // Relations are generated by head, so es of every tail is final when it is
  // used; the file order, by tail, is made at the end.
  for (int j = 1; j < end; ++j) {
    int preds = g.between(0, std::min(sh.maxpred, j - 1));
    if (preds == 0 ? !g.chance(sh.pctunlisted) : g.chance(sh.pctstart)) startlag(j);
    for (int k = 0; k < preds; ++k)
      addmin(g.between(1, j - 1), j, g.between(1, 4), g.between(sh.minlag, sh.maxlag));
    if (g.chance(sh.pctmax)) {
      int i = g.between(0, j - 1); // st[i] >= st[j] + c, met by es when c <= es[i] - es[j]
      int c = es[i] - es[j] - g.between(sh.minslack, sh.maxslack);
      int type = g.between(1, 4);
      maxrel.push_back({i, j, maximal, type, maxlagfor(type, c, x.dur[i], x.dur[j])});
      maxrel.push_back({j, i, nokind, 0, 0});
    }
  }
  for (const relation &r : maxrel) x.rel.push_back(r);
  for (int i = 1; i < end; ++i) {
    if (!sh.alltoend && hassuc[i]) continue;
    if (sh.plainends) x.rel.push_back({i, end, minimal, fs, g.between(0, sh.maxlag)});
    else x.rel.push_back({i, end, minimal, g.between(1, 4), g.between(0, sh.maxlag)});
  }
  if (g.chance(20)) x.rel.push_back({0, end, minimal, fs, 0});
  // File order: by listing activity, each row in the order generated.
  std::vector<relation> sorted;
  for (int i = 0; i < n; ++i)
    for (const relation &r : x.rel)
      if (r.from == i) sorted.push_back(r);
  x.rel = sorted;
  return x;
}

struct genparams {
  int nract = 100;    // activities, both dummies included
  int maxpred = 3;    // each real activity gets 1..maxpred arcs from earlier ones
  int window = 20;    // drawn among the `window` activities before it
  int backpct = 30;   // percent of activities that get a maximal lag back to an earlier one
  int maxdur = 10;    // real durations 1..maxdur (0 with zerodurpct percent)
  int zerodurpct = 0; //
  int lagspread = 5;  // lag values 0..lagspread
  int backslack = 10; // a maximal lag leaves 0..backslack units of room at the earliest starts
  int backcut = 0;    // or, with backcut > 0, cuts up to backcut units into them: some
                      // instances then have no schedule
  int nrres = 0;      // resource values to skip
};

// The earliest starts of the minimal lags come first; every maximal lag is
// then chosen to hold at them (but for backcut), so no cycle has a positive
// length.
inline std::string generategpr(const genparams &g, std::uint64_t seed) {
  testrng rng(seed);
  auto uniform = [&](int lo, int hi) { return rng.between(lo, hi); };
  const int n = g.nract;
  const int end = n - 1;
  struct entry {
    int succ, kind, type, value;
  };
  std::vector<std::vector<entry>> rows(n);
  std::vector<int> dur(n, 0), es(n, 0), outdeg(n, 0);
  for (int i = 1; i < end; ++i) dur[i] = uniform(0, 99) < g.zerodurpct ? 0 : uniform(1, g.maxdur);

  for (int j = 1; j < end; ++j) {
    int preds = uniform(1, g.maxpred);
    for (int k = 0; k < preds; ++k) {
      int i = uniform(std::max(0, j - g.window), j - 1);
      int type = uniform(1, 4);
      int value = uniform(0, g.lagspread);
      rows[i].push_back({j + 1, 1, type, value});
      ++outdeg[i];
      es[j] = std::max(es[j], es[i] + sslag(type, value, dur[i], dur[j]));
    }
  }
  for (int i = 0; i < end; ++i)
    if (outdeg[i] == 0 || uniform(0, 99) < 5) {
      int value = uniform(0, g.lagspread);
      rows[i].push_back({end + 1, 1, 3, value});
      es[end] = std::max(es[end], es[i] + dur[i] + value);
    }

  // Maximal lags S_i <= S_j - c, i before j, written either as a minimal lag
  // with a negative value listed under j, or as a maximal lag listed under i
  // together with an entry under j that lists the pair in that direction.
  for (int j = 2; j < end; ++j) {
    if (uniform(0, 99) >= g.backpct) continue;
    int i = uniform(std::max(1, j - g.window), j - 1);
    int c = es[i] - es[j] - uniform(-g.backcut, g.backslack); // dist(j,i); holds at es if >= 0
    int type = uniform(1, 4);
    int di = dur[i], dj = dur[j];
    if (uniform(0, 1) == 0) {
      int value = type == 1 ? c : type == 2 ? c + di : type == 3 ? c - dj : c + di - dj;
      rows[j].push_back({i + 1, 1, type, value});
    } else {
      // kind 2 under j with successor i: S_i <= S_j + L fills dist(i,j), which
      // is not what is wanted; so the pair is listed under i, the lag goes to
      // dist(j,i), and j lists i with a relation of no effect.
      rows[i].push_back({j + 1, 2, type, maxlagfor(type, c, di, dj)});
      rows[j].push_back({i + 1, 3, 1, 0});
    }
  }

  std::string text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %d", n, g.nrres);
  text += buf;
  for (int r = 0; r < g.nrres; ++r) text += " 7";
  text += '\n';
  for (int i = 0; i < n; ++i) {
    for (int k = static_cast<int>(rows[i].size()) - 1; k > 0; --k) // list order decides ties
      std::swap(rows[i][k], rows[i][rng.below(k + 1)]);
    std::snprintf(buf, sizeof buf, "%d", dur[i]);
    text += buf;
    for (int r = 0; r < g.nrres; ++r) text += " 1";
    std::snprintf(buf, sizeof buf, " %zu", rows[i].size());
    text += buf;
    for (const entry &x : rows[i]) {
      std::snprintf(buf, sizeof buf, "  %d %d %d %d", x.succ, x.kind, x.type, x.value);
      text += buf;
    }
    text += '\n';
  }
  return text;
}

// False when the file cannot be read or is not a .sch network.
inline bool schtogpr(const char *path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream whole;
  whole << in.rdbuf();
  std::string raw = whole.str();
  for (char &c : raw)
    if (c == '[' || c == ']') c = ' ';
  std::istringstream tok(raw);
  int real, nrres, x, y;
  if (!(tok >> real >> nrres >> x >> y) || real < 0) return false;
  const int n = real + 2;
  std::vector<std::vector<int>> succ(n), lag(n);
  for (int k = 0; k < n; ++k) {
    int index, modes, m;
    if (!(tok >> index >> modes >> m) || index != k || m < 0) return false;
    succ[k].resize(m);
    lag[k].resize(m);
    for (int s = 0; s < m; ++s) tok >> succ[k][s];
    for (int s = 0; s < m; ++s) tok >> lag[k][s];
  }
  std::vector<int> dur(n);
  for (int k = 0; k < n; ++k) {
    int index, mode;
    if (!(tok >> index >> mode >> dur[k]) || index != k) return false;
    for (int r = 0; r < nrres; ++r) tok >> x;
  }
  if (!tok) return false;
  std::ostringstream out;
  out << n << " 0\n";
  for (int k = 0; k < n; ++k) {
    out << dur[k] << ' ' << succ[k].size();
    for (std::size_t s = 0; s < succ[k].size(); ++s)
      out << "  " << succ[k][s] + 1 << " 1 1 " << lag[k][s];
    out << '\n';
  }
  text = out.str();
  return true;
}

} // namespace testinstances
