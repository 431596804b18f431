// The fast routines against their straightforward versions.
//
// Namespace `ref` keeps the routines as they were first written, scan for scan:
// earliest starts by full relaxation passes, the tree grown in full passes, the
// recursive search testing every activity in every pass with word-wise meet
// tests, the shift step rescanning every successor list in every stage, and a
// plain text parse of the instance files, with a lag per ordered pair and bit
// rows for the tree and the groups. Both sides solve the same generated
// instances step by step; after every step they must hold the same tables:
// the same lags and lists, the same st, the same tree, the same shiftset with
// the same cut subtrees (the program's search carries its tables from one run
// to the next, the reference's searches the whole tree every time), the same
// nriter and the NPV to the last bit. A few instances lie above 5000 and
// above 10,000 activities, beyond the bit rows' old capacity; the reference's
// own cost grows with the square of the size, so they are few.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "instance/cashflow.h"
#include "instance/earlystarts.h"
#include "instance/numberreader.h"
#include "instance/prepare.h"
#include "instance/readgpr.h"
#include "search/resetsearch.h"
#include "search/search.h"
#include "testinstances.h"

using namespace quorrel;

namespace ref {

// ---- bit sets -------------------------------------------------------------
word bit[1001];
int hibit[65536];

void buildbittables() {
  word v = 1;
  for (int k = 0; k <= 1000; ++k) {
    bit[k] = v;
    v <<= 1;
  }
  hibit[0] = 0;
  for (int k = 15; k >= 0; --k)
    for (word m = bit[k + 1] - 1; m >= bit[k]; --m) hibit[m] = k;
}

int highbit(word x) { return (x >> 16) != 0 ? hibit[x >> 16] + 16 : hibit[x]; }
void setadd(word *s, int i) { s[i >> 5] |= bit[i & 31]; }
void settoggle(word *s, int i) { s[i >> 5] ^= bit[i & 31]; }
bool settest(const word *s, int i) { return (s[i >> 5] & bit[i & 31]) != 0; }
bool setmeets(const word *a, const word *b, int nrbin) {
  for (int w = 0; w < nrbin; ++w)
    if ((a[w] & b[w]) != 0) return true;
  return false;
}
bool setempty(const word *s, int nrbin) {
  for (int w = nrbin - 1; w >= 0; --w)
    if (s[w] != 0) return false;
  return true;
}
void setclear(word *s, int nrbin) {
  for (int w = 0; w < nrbin; ++w) s[w] = 0;
}
template <class F> void setwalk(const word *a, const word *b, int nrbin, F visit) {
  for (int w = nrbin - 1; w >= 0; --w) {
    word x = b != nullptr ? a[w] & b[w] : a[w];
    while (x != 0) {
      int k = highbit(x);
      x ^= bit[k];
      if (!visit(32 * w + k)) return;
    }
  }
}

// ---- search state ---------------------------------------------------------
struct state {
  explicit state(int capacity)
      : maxbin(capacity / 32 + 2), shiftset(maxbin + 1), openset(maxbin + 1), owner(capacity + 1),
        dcf(capacity + 1), intree(capacity + 1),
        treesucbuf(static_cast<std::size_t>(capacity + 1) * (maxbin + 1)),
        treepredbuf(treesucbuf.size()), subtreebuf(treesucbuf.size()) {}
  int maxbin;
  int nrbin = 0, nriter = 0;
  double npv = 0.0;
  word *treesuc(int i) { return &treesucbuf[row(i)]; }
  word *treepred(int i) { return &treepredbuf[row(i)]; }
  word *subtree(int i) { return &subtreebuf[row(i)]; }
  std::vector<word> shiftset, openset;
  std::vector<int> owner;
  std::vector<double> dcf;
  std::vector<int> intree;
  std::vector<word> treesucbuf, treepredbuf, subtreebuf;
  std::size_t row(int i) const { return static_cast<std::size_t>(i) * (maxbin + 1); }
};

// ---- the instance, as first held: successor rows and a lag per ordered pair --
struct instance {
  int nract = 0, nrres = 0, deadline = 0;
  std::vector<int> dur, st;
  std::vector<double> cf;
  std::vector<std::vector<int>> suc;
  std::unordered_map<long long, int> lags; // the pairs a relation gave a lag
  long long key(int i, int j) const { return static_cast<long long>(i) * nract + j; }
  // The entry of the full lag matrix: nolag where nothing was given, 0 on the diagonal.
  int dist(int i, int j) const {
    auto at = lags.find(key(i, j));
    return at != lags.end() ? at->second : i == j ? 0 : nolag;
  }
  int &dist(int i, int j) { return lags.try_emplace(key(i, j), i == j ? 0 : nolag).first->second; }
  int nrsuc(int i) const { return static_cast<int>(suc[i].size()); }
};

void addrelation(instance &p, int i, int j, int kind, int type, int lag) {
  int *entry = nullptr;
  int candidate = 0;
  if (kind == 1) {
    entry = &p.dist(i, j);
    switch (type) {
    case 1: candidate = lag; break;
    case 2: candidate = lag - p.dur[j]; break;
    case 3: candidate = lag + p.dur[i]; break;
    case 4: candidate = lag - p.dur[j] + p.dur[i]; break;
    default: return;
    }
  } else if (kind == 2) {
    entry = &p.dist(j, i);
    switch (type) {
    case 1: candidate = -lag; break;
    case 2: candidate = p.dur[j] - lag; break;
    case 3: candidate = -lag - p.dur[i]; break;
    case 4: candidate = p.dur[j] - p.dur[i] - lag; break;
    default: return;
    }
  } else {
    return;
  }
  *entry = std::max(*entry, candidate);
}

// ---- the instance file, parsed plainly ------------------------------------
// False when the text is not a complete instance.
bool parse(instance &p, const std::string &text) {
  std::istringstream in(text);
  int nract, nrres;
  if (!(in >> nract >> nrres) || nract < 2) return false;
  int skip;
  for (int k = 0; k < nrres; ++k) in >> skip;
  p = instance{};
  p.nract = nract;
  p.nrres = nrres;
  p.dur.assign(nract, 0);
  p.cf.assign(nract, 0.0);
  p.st.assign(nract, 0);
  p.suc.assign(nract, {});
  std::vector<std::vector<int>> rel(nract);
  for (int i = 0; i < nract; ++i) {
    int m;
    in >> p.dur[i];
    for (int k = 0; k < nrres; ++k) in >> skip;
    in >> m;
    p.suc[i].resize(m);
    rel[i].resize(4 * static_cast<std::size_t>(m));
    for (int &v : rel[i]) in >> v;
  }
  if (!in) return false;
  for (int i = 0; i < nract; ++i)
    for (int s = 0; s < p.nrsuc(i); ++s) {
      const int *r = &rel[i][4 * static_cast<std::size_t>(s)];
      p.suc[i][s] = r[0] - 1;
      addrelation(p, i, r[0] - 1, r[1], r[2], r[3]);
    }
  return true;
}

void normlags(instance &p) {
  int end = p.nract - 1;
  for (int a = end; a >= 1; --a)
    if (p.dist(0, a) < 0) p.dist(0, a) = 0;
  for (int a = end - 1; a >= 0; --a)
    if (p.dist(a, end) < p.dur[a]) p.dist(a, end) = p.dur[a];
}

// ---- earliest starts --------------------------------------------------------
// Full passes until one changes nothing; nract passes with a change prove a
// cycle of positive length.
bool relaxstarts(instance &p) {
  const long long highest = static_cast<long long>(p.nract) * 3 * maxvalue;
  for (int pass = 1;; ++pass) {
    int changed = -1;
    for (int i = 0; i < p.nract; ++i) {
      const int *row = p.suc[i].data();
      for (int k = p.nrsuc(i) - 1; k >= 0; --k) {
        int j = row[k];
        long long c = static_cast<long long>(p.st[i]) + p.dist(i, j);
        if (c > p.st[j]) {
          if (c > highest) return false;
          p.st[j] = static_cast<int>(c);
          changed = j;
        }
      }
    }
    if (changed < 0) return true;
    if (pass >= p.nract) return false;
  }
}

bool earlystarts(instance &p) {
  for (int i = 0; i < p.nract; ++i) p.st[i] = nostart;
  p.st[0] = 0;
  return relaxstarts(p);
}

// ---- resetsearch -------------------------------------------------------------
void resetsearch(instance &p, state &s) {
  s.nriter = 0;
  s.npv = 0.0;
  s.nrbin = static_cast<int>(p.nract / 32.0 + 0.9999);
  for (int i = p.nract - 1; i >= 0; --i) {
    p.st[i] = nostart;
    setclear(s.treesuc(i), s.nrbin);
    setclear(s.treepred(i), s.nrbin);
  }
}

// ---- buildtree ------------------------------------------------------------------
bool growtree(const instance &p, state &s) {
  int *intree = s.intree.data();
  for (int i = 0; i < p.nract; ++i) intree[i] = 0;
  intree[0] = 1;
  for (;;) {
    int added = 0;
    for (int i = 0; i < p.nract; ++i) {
      const int *row = p.suc[i].data();
      for (int k = p.nrsuc(i) - 1; k >= 0; --k) {
        int j = row[k];
        if (p.st[i] + p.dist(i, j) == p.st[j] && intree[i] != 0 && intree[i] + intree[j] == 1) {
          intree[j] = 1;
          setadd(s.treesuc(i), j);
          setadd(s.treepred(j), i);
          ++added;
        }
      }
    }
    int outside = 0;
    while (outside < p.nract && intree[outside] != 0) ++outside;
    if (outside == p.nract) return true;
    if (added == 0) return false;
  }
}

// The failure kind, or -1 when the tree is built.
int buildtree(instance &p, state &s) {
  const int end = p.nract - 1;
  p.st[0] = 0;
  if (!relaxstarts(p)) return static_cast<int>(failure::infeasible);
  if (p.st[end] > p.deadline) return static_cast<int>(failure::infeasible);
  if (!growtree(p, s)) return static_cast<int>(failure::notconnected);
  if (!setempty(s.treesuc(end), s.nrbin)) return static_cast<int>(failure::badfile);
  p.suc[end].assign(1, 0);
  p.dist(end, 0) = -p.deadline;
  return -1;
}

// ---- recursivesearch -------------------------------------------------------------
void merge(state &s, int i, int j) {
  s.openset[i >> 5] &= ~bit[i & 31];
  s.dcf[j] = s.dcf[j] + s.dcf[i];
  word *into = s.subtree(j);
  setwalk(s.subtree(i), nullptr, s.nrbin, [&](int k) {
    s.owner[k] = j;
    setadd(into, k);
    return true;
  });
}

int soleneighbour(state &s, const word *tree, int &j) {
  int ss = 0;
  setwalk(tree, s.openset.data(), s.nrbin, [&](int k) {
    if (++ss == 1) j = k;
    return ss < 2;
  });
  return ss;
}

void recursivesearch(const instance &p, state &s, double interest) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *open = s.openset.data();
  setclear(s.shiftset.data(), nrbin);
  setclear(open, nrbin);
  for (int i = n - 1; i >= 0; --i) {
    word *group = s.subtree(i);
    setclear(group, nrbin);
    setadd(group, i);
    s.owner[i] = i;
    setadd(open, i);
    double a = -interest * p.cf[i];
    double b = -interest * static_cast<double>(p.st[i] + p.dur[i]);
    s.dcf[i] = std::exp(b) * a;
  }
  int closed;
  do {
    closed = 0;
    for (int i = n - 2; i >= 1; --i) {
      if (!settest(open, i)) continue;
      if (setmeets(s.treepred(i), open, nrbin)) continue;
      int j = -1;
      int ss = soleneighbour(s, s.treesuc(i), j);
      if (ss == 2) continue;
      if (ss == 0) std::abort();
      merge(s, i, j);
      ++closed;
    }
    for (int i = n - 1; i >= 1; --i) {
      if (!settest(open, i)) continue;
      if (setmeets(s.treesuc(i), open, nrbin)) continue;
      int j = -1;
      int ss = soleneighbour(s, s.treepred(i), j);
      if (ss == 2) continue;
      if (ss == 0) std::abort();
      ++closed;
      settoggle(open, i);
      if (s.dcf[i] > 0.0) {
        const word *group = s.subtree(i);
        word *shift = s.shiftset.data();
        for (int w = 0; w < nrbin; ++w) shift[w] |= group[w];
      } else {
        merge(s, i, j);
      }
    }
  } while (closed > 0);
}

// ---- shiftstep ----------------------------------------------------------------------
// False when no arc limits a subtree or a start leaves the range.
bool shiftstep(instance &p, state &s) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *shift = s.shiftset.data();
  for (int i = n - 2; i >= 0; --i) {
    setwalk(s.treesuc(i), nullptr, nrbin, [&](int j) {
      if (!settest(s.subtree(i), j) && !settest(s.subtree(j), i)) {
        settoggle(s.treesuc(i), j);
        settoggle(s.treepred(j), i);
      }
      return true;
    });
  }
  while (!setempty(shift, nrbin)) {
    long long minshift = LLONG_MAX;
    int tail = -1, head = -1;
    setwalk(shift, nullptr, nrbin, [&](int i) {
      const int *row = p.suc[i].data();
      for (int k = p.nrsuc(i) - 1; k >= 0; --k) {
        int j = row[k];
        if (settest(shift, j)) continue;
        long long slack = static_cast<long long>(p.st[j]) - p.st[i] - p.dist(i, j);
        if (slack < minshift) {
          minshift = slack;
          tail = i;
          head = j;
        }
      }
      return true;
    });
    if (tail < 0) return false;
    const long long limit = INT_MAX - 4LL * maxvalue;
    int r = s.owner[tail];
    bool inrange = true;
    setwalk(s.subtree(r), nullptr, nrbin, [&](int k) {
      long long moved = p.st[k] + minshift;
      if (moved > limit || moved < -limit) {
        inrange = false;
        return false;
      }
      p.st[k] = static_cast<int>(moved);
      shift[k >> 5] &= ~bit[k & 31];
      return true;
    });
    if (!inrange) return false;
    setadd(s.treesuc(tail), head);
    setadd(s.treepred(head), tail);
  }
  return true;
}

double evaluatenpv(const instance &p, double interest) {
  double npv = 0.0;
  for (int i = p.nract - 1; i >= 1; --i) {
    double t = static_cast<double>(p.st[i] + p.dur[i]);
    npv += std::exp(t * -interest) * static_cast<double>(p.cf[i]);
  }
  return npv;
}

} // namespace ref

namespace {

struct setting {
  int pctneg, dlextra;
  double interest;
};

// Both sides of one comparison: an instance or a project and a search state
// each, kept for a whole series of instances so that rows left by a larger
// instance are there.
struct sides {
  explicit sides(int capacity)
      : a(std::make_unique<ref::instance>()), b(std::make_unique<project>(capacity)),
        sa(std::make_unique<ref::state>(capacity)), sb(std::make_unique<searchstate>(capacity)) {}
  std::unique_ptr<ref::instance> a; // the reference
  std::unique_ptr<project> b;       // the program
  std::unique_ptr<ref::state> sa;
  std::unique_ptr<searchstate> sb;
};

void drawall(project &p, int pctneg) {
  cashrng g;
  g.seed(0);
  for (int i = 0; i < p.nract; ++i) drawcashflow(p, g, i, pctneg, nullptr);
}

// The lists and the lag of every arc; with `unlisted`, also the lag of every
// pair that a relation gave a lag to (before normlags, which raises only arcs).
::testing::AssertionResult sametables(const ref::instance &a, const project &b, bool unlisted) {
  if (a.nract != b.nract) return ::testing::AssertionFailure() << "nract differs";
  const int n = a.nract;
  for (int i = 0; i < n; ++i) {
    if (a.dur[i] != b.dur[i] || a.cf[i] != b.cf[i] || a.nrsuc(i) != b.nrsuc(i))
      return ::testing::AssertionFailure() << "dur, cf or nrsuc of " << i << " differs";
    for (int k = 0; k < a.nrsuc(i); ++k) {
      const int j = a.suc[i][k];
      if (j != b.suc(i)[k])
        return ::testing::AssertionFailure() << "suc(" << i << ")[" << k << "] differs";
      if (a.dist(i, j) != b.lag(i)[k])
        return ::testing::AssertionFailure() << "the lag of arc " << i << " -> " << j << " differs";
    }
  }
  if (unlisted)
    for (const auto &[key, value] : a.lags) {
      const int i = static_cast<int>(key / n), j = static_cast<int>(key % n);
      if (b.dist(i, j) != value)
        return ::testing::AssertionFailure() << "dist(" << i << "," << j << ") differs";
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameschedule(const ref::instance &a, const project &b,
                                        const char *when) {
  for (int i = 0; i < a.nract; ++i)
    if (a.st[i] != b.st[i])
      return ::testing::AssertionFailure()
             << when << ": st[" << i << "] is " << b.st[i] << ", not " << a.st[i];
  return ::testing::AssertionSuccess();
}

// The program's tree list, its removed arcs left out, against the reference's
// bit rows: every arc of the list in both rows, no arc twice, as many arcs.
::testing::AssertionResult sametree(int n, ref::state &sa, searchstate &sb, const char *when) {
  if (sa.nrbin != sb.nrbin) return ::testing::AssertionFailure() << "nrbin differs";
  int inrows = 0, inlist = 0;
  for (int i = 0; i < n; ++i)
    ref::setwalk(sa.treesuc(i), nullptr, sa.nrbin, [&](int) { return ++inrows > 0; });
  std::vector<std::pair<int, int>> arcs;
  for (int t = 0; t < sb.nrtree; ++t) {
    if (sb.tdead[t] != 0) continue;
    const int i = sb.ttail[t], j = sb.thead[t];
    ++inlist;
    if (!ref::settest(sa.treesuc(i), j) || !ref::settest(sa.treepred(j), i))
      return ::testing::AssertionFailure()
             << when << ": tree arc " << i << " -> " << j << " is not the reference's";
    arcs.push_back({i, j});
  }
  std::sort(arcs.begin(), arcs.end());
  if (std::adjacent_find(arcs.begin(), arcs.end()) != arcs.end())
    return ::testing::AssertionFailure() << when << ": a tree arc is listed twice";
  if (inrows != inlist)
    return ::testing::AssertionFailure() << when << ": " << inlist << " tree arcs, not " << inrows;
  return ::testing::AssertionSuccess();
}

// What a series of comparisons came to.
struct tally {
  int solved = 0, iterations = 0;
  int marked = 0, markedsolved = 0; // the end's earliest start as read from a start mark
};

// What the two searches hand to the shift step: the same shiftset, and each
// of its members in the same cut subtree, headed by the same activity. The
// program's search carries its tables from run to run, the reference's starts
// afresh every time, so this compares every run's groups with those of a full
// search.
::testing::AssertionResult samegroups(int n, ref::state &sa, searchstate &sb, int iteration) {
  for (int w = 0; w < sa.nrbin; ++w)
    if (sa.shiftset[w] != sb.shiftset[w])
      return ::testing::AssertionFailure() << "shiftset, iteration " << iteration;
  int members = 0;
  for (int k = 0; k < n; ++k) {
    if (!ref::settest(sa.shiftset.data(), k)) continue;
    const int r = sa.owner[k];
    if (sb.owner[k] != r)
      return ::testing::AssertionFailure()
             << "iteration " << iteration << ": " << k << " is in the cut subtree of "
             << sb.owner[k] << ", not " << r;
    if (r != k) continue;
    int size = 0;
    for (int m = sb.groupfirst[r]; m >= 0; m = sb.groupnext[m], ++size)
      if (!ref::settest(sa.subtree(r), m))
        return ::testing::AssertionFailure()
               << "iteration " << iteration << ": " << m << " is not in the cut subtree of " << r;
    ref::setwalk(sa.subtree(r), nullptr, sa.nrbin, [&](int) { return --size >= -1; });
    if (size != 0)
      return ::testing::AssertionFailure()
             << "iteration " << iteration << ": the cut subtree of " << r << " differs in size";
    ++members;
  }
  int heads = 0;
  for (int c = 0; c < sb.nrcut; ++c) heads += sa.owner[sb.cuthead[c]] == sb.cuthead[c];
  if (heads != members || sb.nrcut != members)
    return ::testing::AssertionFailure()
           << "iteration " << iteration << ": " << sb.nrcut << " cut subtrees, not " << members;
  return ::testing::AssertionSuccess();
}

// One instance, both sides, step by step; then the program's solve() alone
// from the same start must end where the reference ended. The program
// prepares the instance with the routine it uses (cash flows, earliest
// starts, deadline, normalised lags), the reference step by step.
void compare(sides &x, const std::string &text, const setting &g, tally &t) {
  ref::instance &a = *x.a;
  project &b = *x.b;
  ASSERT_TRUE(ref::parse(a, text));
  numberreader in;
  in.openmemory(text.data(), text.size());
  diagnosis d;
  ASSERT_TRUE(readgpr(b, in, d)) << d.reason;
  drawall(b, g.pctneg);
  std::copy(b.cf.begin(), b.cf.begin() + b.nract, a.cf.begin());
  ASSERT_TRUE(sametables(a, b, true));
  bool fa = ref::earlystarts(a);
  preparation asprogram;
  asprogram.pctneg = g.pctneg;
  asprogram.offset = g.dlextra;
  preparedtimes times;
  bool fb = prepare(b, asprogram, times, d);
  // Lags into activity 0 that push it past 0 end the program's instance
  // here, the search would find no schedule either.
  if (fa && !fb && a.st[0] > 0) {
    ASSERT_EQ(d.kind, failure::infeasible) << d.reason;
    return;
  }
  ASSERT_EQ(fa, fb) << d.reason;
  if (!fa) return;
  ASSERT_TRUE(sameschedule(a, b, "earlystarts"));
  a.deadline = a.st[a.nract - 1] + g.dlextra;
  ASSERT_EQ(b.deadline, a.deadline);
  ref::normlags(a);
  ASSERT_TRUE(sametables(a, b, false));
  const bool marked = !times.note.empty();
  t.marked += marked;

  ref::state &sa = *x.sa;
  searchstate &sb = *x.sb;
  ref::resetsearch(a, sa);
  sb.fitarcs(b.nrarcs());
  resetsearch(b, sb);
  int ka = ref::buildtree(a, sa);
  bool okb = buildtree(b, sb, d);
  ASSERT_EQ(ka < 0, okb);
  if (!okb) {
    ASSERT_EQ(ka, static_cast<int>(d.kind));
    return;
  }
  ASSERT_TRUE(sameschedule(a, b, "buildtree"));
  ASSERT_TRUE(sametree(b.nract, sa, sb, "buildtree"));
  bool unbounded = false;
  for (;;) {
    ++sa.nriter;
    ++sb.nriter;
    ref::recursivesearch(a, sa, g.interest);
    recursivesearch(b, sb, g.interest);
    ASSERT_TRUE(samegroups(b.nract, sa, sb, sa.nriter));
    if (ref::setempty(sa.shiftset.data(), sa.nrbin)) break;
    bool oka = ref::shiftstep(a, sa);
    bool ok = shiftstep(b, sb, d);
    ASSERT_EQ(oka, ok) << "iteration " << sa.nriter;
    if (!ok) {
      unbounded = true;
      break;
    }
    ASSERT_TRUE(sameschedule(a, b, "shiftstep"));
    ASSERT_TRUE(sametree(b.nract, sa, sb, "shiftstep"));
  }
  if (unbounded) return;
  double va = ref::evaluatenpv(a, g.interest);
  double vb = evaluatenpv(b, g.interest);
  ASSERT_EQ(std::memcmp(&va, &vb, sizeof va), 0) << va << " vs " << vb;

  // The project keeps the network as read; only st differs from the start.
  ASSERT_TRUE(solve(b, sb, g.interest, d)) << d.reason;
  ASSERT_EQ(sb.nriter, sa.nriter);
  ASSERT_EQ(std::memcmp(&sb.npv, &va, sizeof va), 0);
  ASSERT_TRUE(sameschedule(a, b, "solve"));
  ASSERT_TRUE(sametree(b.nract, sa, sb, "solve"));
  ++t.solved;
  t.markedsolved += marked;
  t.iterations += sa.nriter;
}

// `text` with its relations changed as the cases of the end activity that
// takes its earliest start from a start mark need: relations of lag kind 0 or
// lag type 5 (each lists its successor and gives no lag), at times all those
// into the end; and one activity pulled thousands of units before activity 1
// (every relation into it, and one more from activity 1, a start-to-start
// minimal lag of minus that much), so that it keeps its mark, with a lag to
// the end at least as long, so that the end counts from there.
std::string mutated(const std::string &text, testinstances::testrng &rng) {
  struct rel {
    int succ, kind, type, lag;
  };
  std::istringstream in(text);
  int nract = 0, nrres = 0;
  in >> nract >> nrres;
  std::vector<int> res(static_cast<std::size_t>(nrres)), dur(nract);
  for (int &r : res) in >> r;
  std::vector<std::vector<int>> actres(nract, std::vector<int>(res.size()));
  std::vector<std::vector<rel>> rels(nract);
  for (int i = 0; i < nract; ++i) {
    int m = 0;
    in >> dur[i];
    for (int &r : actres[i]) in >> r;
    in >> m;
    rels[i].resize(m);
    for (rel &r : rels[i]) in >> r.succ >> r.kind >> r.type >> r.lag;
  }
  const int end = nract - 1;
  auto nolag = [&](rel &r) {
    if (rng.chance(50)) r.kind = 0;
    else r.type = 5;
  };
  const int nolagpct = rng.chance(60) ? rng.between(1, 20) : 0;
  const bool endunreached = rng.chance(30);
  for (auto &list : rels)
    for (rel &r : list)
      if ((endunreached && r.succ - 1 == end) || rng.chance(nolagpct)) nolag(r);
  if (nract > 3 && rng.chance(60)) {
    const int v = rng.between(1, nract - 2), pull = rng.between(1000, 6000);
    for (auto &list : rels)
      for (rel &r : list)
        if (r.succ - 1 == v) r = {v + 1, 1, 1, -pull};
    rels[0].push_back({v + 1, 1, 1, -pull});
    rels[v].push_back({end + 1, 1, 1, pull + rng.between(0, 3000)});
  }
  std::ostringstream out;
  out << nract << " " << nrres;
  for (int r : res) out << " " << r;
  for (int i = 0; i < nract; ++i) {
    out << "\n" << dur[i];
    for (int r : actres[i]) out << " " << r;
    out << " " << rels[i].size();
    for (const rel &r : rels[i])
      out << "  " << r.succ << " " << r.kind << " " << r.type << " " << r.lag;
  }
  out << "\n";
  return out.str();
}

// The shapes of the generated instances: dense and sparse, short and long
// windows, many maximal lags and none, zero durations, wide and narrow lags.
testinstances::genparams randomshape(testinstances::testrng &rng, int nract) {
  auto pick = [&](int lo, int hi) { return rng.between(lo, hi); };
  testinstances::genparams gp;
  gp.nract = nract;
  gp.maxpred = pick(1, 4);
  gp.window = pick(1, 60);
  gp.backpct = pick(0, 3) == 0 ? 0 : pick(5, 70);
  gp.maxdur = pick(1, 20);
  gp.zerodurpct = pick(0, 2) == 0 ? pick(1, 40) : 0;
  gp.lagspread = pick(0, 10);
  gp.backslack = pick(0, 20);
  return gp;
}

setting randomsetting(testinstances::testrng &rng) {
  static const int offsets[] = {0, 1, 3, 10, 50, 1000};
  static const double rates[] = {0.0, 0.001, 0.01, 0.02, 0.05, 0.1};
  auto pick = [&](int lo, int hi) { return rng.between(lo, hi); };
  return {pick(0, 4) == 0 ? pick(0, 100) : 50, offsets[pick(0, 5)], rates[pick(0, 5)]};
}

struct seriescase {
  const char *name;
  int count, minact, maxact;
  bool mutate = false; // instances changed by `mutated`, offsets below and above 999
};

class Reference : public ::testing::TestWithParam<seriescase> {};

TEST_P(Reference, SameTablesAfterEveryStep) {
  ref::buildbittables();
  const seriescase &c = GetParam();
  sides x(std::max(1000, c.maxact));
  testinstances::testrng rng(static_cast<std::uint64_t>(c.maxact * 7919 + c.count));
  tally t;
  static const int markoffsets[] = {0, 10, 500, 998, 1000, 1500, 3000, 7000};
  // QUORREL_REFERENCE_ROUNDS=R compares R times as many instances, for a run
  // by hand beyond what CI has time for.
  const char *rounds = std::getenv("QUORREL_REFERENCE_ROUNDS");
  const int count = c.count * std::max(1, rounds != nullptr ? std::atoi(rounds) : 1);
  for (int k = 0; k < count; ++k) {
    int n = rng.between(c.minact, c.maxact);
    std::string text = testinstances::generategpr(randomshape(rng, n), rng.next());
    setting g = randomsetting(rng);
    if (c.mutate) {
      text = mutated(text, rng);
      g.dlextra = markoffsets[rng.below(8)];
    }
    compare(x, text, g, t);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "instance " << k << ":\n" << (text.size() < 4000 ? text : "(large)");
      return;
    }
  }
  // Most instances must get through to an optimum, or the comparison is
  // hollow; of the mutated ones, many have no schedule, and some that take
  // the deadline from a start mark must be solved.
  EXPECT_GT(t.solved, c.mutate ? count / 4 : count * 8 / 10);
  EXPECT_GT(t.iterations, t.solved);
  if (c.mutate) {
    EXPECT_GT(t.markedsolved, 0) << t.marked << " marked";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Series, Reference,
    ::testing::Values(seriescase{"tiny", 3000, 3, 12}, seriescase{"small", 2000, 13, 120},
                      seriescase{"medium", 300, 121, 500}, seriescase{"large", 30, 900, 1000},
                      seriescase{"huge", 4, 5001, 7000}, seriescase{"beyond10k", 2, 10001, 12000},
                      seriescase{"markedtiny", 2000, 3, 12, true},
                      seriescase{"markedsmall", 600, 13, 120, true}),
    [](const auto &tp) { return std::string(tp.param.name); });

// The benchmark sets, when they are there: UBO500 at the program's capacity,
// UBO1000 (1002 activities) at a larger one, under both settings of the benchmark.
TEST(ReferenceBenchmarks, SameTablesOnUbo) {
  ref::buildbittables();
  namespace fs = std::filesystem;
  const fs::path root = QUORREL_BENCHMARKS;
  if (!fs::is_directory(root / "UBO500")) GTEST_SKIP() << "no benchmark sets at " << root;
  const setting settings[] = {{50, 10, 0.01}, {50, 1000, 0.05}};
  for (const char *set : {"UBO500", "UBO1000"}) {
    sides x(1002);
    tally t;
    int files = 0;
    for (int number = 1; number <= 90 && files < 12; number += 7) {
      std::string text;
      bool found = false;
      for (const char *name : {"PSP%d.sch", "psp%d.sch", "PSP%d.SCH"}) {
        char file[32];
        std::snprintf(file, sizeof file, name, number);
        if (testinstances::schtogpr((root / set / file).c_str(), text)) {
          found = true;
          break;
        }
      }
      if (!found) continue;
      ++files;
      for (const setting &g : settings) {
        compare(x, text, g, t);
        if (::testing::Test::HasFatalFailure()) {
          ADD_FAILURE() << set << " PSP" << number;
          return;
        }
      }
    }
    EXPECT_GT(files, 0) << set;
    EXPECT_EQ(t.solved, 2 * files) << set;
  }
}

} // namespace
