// The warm solve: from the last optimum, after any mix of changes.
//
// What each change does. warmsolve is not told what changed; it compares.
// - Cash flows and the rate change no arc: the last schedule still meets
//   every arc and its tree is still tight; only the improvement has work.
// - A later deadline leaves the schedule feasible; if the deadline arc was a
//   tree arc it is no longer tight and drops out of the tree (below).
// - An earlier deadline may break the deadline arc: the repair moves the end
//   and what must go with it earlier by the least amount.
// - An added relation (or a stronger lag on a listed pair) may break its arc:
//   the repair delays its head and what must follow by the least amount.
// - A removed relation (or a weaker lag) leaves the schedule feasible; a tree
//   arc it carried drops out of the tree.
// - A new activity, other ends or another size of project: a cold solve, as
//   when nothing has been solved yet or the end activity has successors.
// Whether the cold solve would fail at its start (a cycle of positive length,
// an earliest end after the deadline, an activity that tight arcs from
// activity 0 do not reach) depends on the network and the deadline alone. It
// is known without a relaxation from the marks when the earliest starts of
// the new network follow from those of the last optimum's (knownstart: lowered
// below the relations that went, raised from those that came). Else warmsolve
// runs the cold solve's start itself, and its failure is the answer.
// Whatever the warm path cannot finish (a repair that would move activity 0,
// a group that nothing limits, a range left, a run limit) ends in the cold
// solve, whose report is then the report.
//
// Why it ends at the optimum. With x_i = exp(-interest * st_i) the problem is
// a linear program, and a spanning tree of tight arcs with activity 0 at 0 is
// a basic solution of it (certificate.h). Shifting the side of a tree arc away
// from activity 0 as one block keeps every other tree arc tight, and the
// change of the NPV per unit of delay of that block is its dcf sum times
// exp(-interest * delay): its sign does not change along the shift. A run
// roots the tree at activity 0, dissolves it from the leaves as the recursive
// search does (a group is an activity with the groups below it that were not
// cut off) and cuts off, in a delay run, the groups that hang by an arc
// entering them with a positive sum, in an advance run those that hang by an
// arc leaving them with a negative sum. Each cut group is shifted by the
// least slack of the arcs that bound it in that direction (the shift step's
// rule, mirrored for advances), which keeps every arc met, and that arc takes
// the cut arc's place: the tree stays a spanning tree of tight arcs, and the
// NPV never falls. When a delay run and then an advance run on the same tree
// cut nothing, every group was a whole side of its tree arc, every side that
// an arc enters has a sum <= 0 and every side that an arc leaves a sum >= 0:
// these are the certificate's conditions, the reduced costs of the basis have
// the optimal sign, and the schedule is optimal. Runs of shifts by 0 could in
// principle come back to a tree already met, so the runs are limited; past the
// limit the cold solve answers.
//
// How close to the cold NPV. A group is cut only when its sum exceeds 1e-12
// times the sum of the magnitudes of its terms (the cold search cuts above
// 0.0), so that rounding in a sum of terms that cancel does not shift a group
// to and fro. A group left so has |NPV gain| < 1e-12 / interest * |its dcf
// magnitudes| = 1e-12 * the magnitudes of its NPV terms. So the warm NPV lies
// within 1e-12 times the sum of the magnitudes of the NPV terms of the cold
// one, plus the rounding of two sums of n terms; equal schedules give equal
// NPVs bit for bit.
#include "search/warmsolve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "search/discount.h"
#include "search/resetsearch.h"
#include "search/search.h"

namespace quorrel {

warmstart::warmstart(int capacity)
    : lastst(capacity + 1), lasttail(capacity + 1), lasthead(capacity + 1), lastarc(capacity + 1),
      netfirst(capacity + 2), es(capacity + 1), esnew(capacity + 1), entry(capacity + 1),
      tarc(capacity + 1), par(capacity + 1), pararc(capacity + 1), slot(capacity + 1),
      order(capacity + 1), adjfirst(capacity + 2), adj(2 * static_cast<std::size_t>(capacity + 1)),
      adjslot(adj.size()), up(capacity + 1), dcfknown(capacity + 1), inqueue(capacity + 1),
      dcf(capacity + 1), disc(capacity + 1), dcfcf(capacity + 1), sum(capacity + 1),
      mag(capacity + 1), dcfat(capacity + 1), gnext(capacity + 1), glast(capacity + 1),
      cuts(capacity + 1), cutof(capacity + 1), limarc(capacity + 1), heap(capacity + 1),
      heappos(capacity + 1), limit(capacity + 1), uf(capacity + 1), mark(capacity + 1),
      queue(capacity + 1), stamp(capacity + 1), best(capacity + 1), rows(capacity + 1),
      rowchanged(capacity + 1) {}

void warmstart::fitarcs(int arcs) {
  const std::size_t room = static_cast<std::size_t>(arcs) + 1;
  if (nethead.size() < room) {
    nethead.resize(room);
    netlag.resize(room);
  }
}

namespace {

// Runs of the improvement before the cold solve takes over; far more than the
// few that a change needs.
constexpr int maxruns = 200;

// Share of a group's dcf magnitudes below which its sum counts as 0.
constexpr double tie = 1e-12;

// Each activity at most once in the queue, first in first out.
struct fifo {
  int *q;
  char *in;
  int n, head = 0, size = 0;
  void push(int v) {
    if (in[v] != 0) return;
    in[v] = 1;
    q[(head + size) % n] = v;
    ++size;
  }
  int pop() {
    int v = q[head];
    head = (head + 1) % n;
    --size;
    in[v] = 0;
    return v;
  }
  void clear() {
    while (size > 0) pop();
  }
};

fifo queueof(warmstart &w, int n) { return fifo{w.queue.data(), w.inqueue.data(), n}; }

// The marginal value of delaying i, as the recursive search computes it.
double marginal(const project &p, warmstart &w, int i, double interest) {
  const int at = p.st[i] + p.dur[i];
  if (w.dcfknown[i] != 0 && w.dcfat[i] == at && w.dcfcf[i] == p.cf[i]) return w.dcf[i];
  w.disc[i] = discount(interest, at);
  w.dcf[i] = w.disc[i] * (-interest * p.cf[i]);
  w.dcfknown[i] = 1;
  w.dcfat[i] = at;
  w.dcfcf[i] = p.cf[i];
  return w.dcf[i];
}

int findset(warmstart &w, int v) {
  int *uf = w.uf.data();
  while (uf[v] != v) {
    uf[v] = uf[uf[v]];
    v = uf[v];
  }
  return v;
}

void keepnetwork(const project &p, warmstart &w) {
  const int n = p.nract, m = p.nrarcs();
  std::memcpy(w.netfirst.data(), p.arcfirst.data(), sizeof(int) * static_cast<std::size_t>(n + 1));
  std::memcpy(w.nethead.data(), p.archead.data(), sizeof(int) * static_cast<std::size_t>(m));
  std::memcpy(w.netlag.data(), p.arclag.data(), sizeof(int) * static_cast<std::size_t>(m));
}

bool sameints(const int *a, const int *b, int count) {
  return std::memcmp(a, b, sizeof(int) * static_cast<std::size_t>(count)) == 0;
}

// The rows of p's network that differ from those of the kept one (the
// network of the last optimum), in w.rows; true when none does.
bool samenetwork(const project &p, warmstart &w) {
  const int n = p.nract, m = p.nrarcs();
  const int *first = p.arcfirst.data(), *head = p.archead.data(), *lag = p.arclag.data();
  const int *ofirst = w.netfirst.data(), *ohead = w.nethead.data(), *olag = w.netlag.data();
  w.nrrows = 0;
  if (ofirst[n] == m && sameints(first, ofirst, n + 1) && sameints(head, ohead, m) &&
      sameints(lag, olag, m))
    return true;
  for (int i = 0; i < n; ++i) {
    const int a0 = first[i], a1 = first[i + 1], b0 = ofirst[i], b1 = ofirst[i + 1];
    const bool differs = a1 - a0 != b1 - b0 || !sameints(head + a0, ohead + b0, a1 - a0) ||
                         !sameints(lag + a0, olag + b0, a1 - a0);
    w.rowchanged[i] = differs ? 1 : 0;
    if (differs) w.rows[w.nrrows++] = i;
  }
  return w.nrrows == 0;
}

// The earliest starts of the new network, in esnew, from those of the kept
// network in es, when the cold solve's start is then known to succeed; the
// search's tables hold the new network already. The earliest starts are the
// least values >= the marks (0 for activity 0, nostart elsewhere) that meet
// every arc but the deadline arc.
//
// Arcs gone or weakened: removing an arc that is not tight leaves every value
// as it is. Below the head of a tight one, values may fall: the activities
// reached from those heads by arcs tight in the old values are taken from
// their marks and the arcs into them from outside, and relaxed among
// themselves; nothing outside them can fall, and nothing can rise.
// Arcs added or raised: the values only rise, and a relaxation from them
// finds the new ones.
//
// The cold tree grows from activity 0 over tight arcs, so it needs every
// value drawn from a chain of tight arcs from activity 0 (so it was in the
// kept network). A value that rises is so again: its chain runs through the
// new arc, whose tail's value came from activity 0. A value taken again is
// checked: a tight arc into it from an activity whose value came from
// activity 0. False when one is not, when activity 0 would move, or when the
// values rise past every chain (a cycle of positive length): the cold
// solve's start then decides.
bool knownstart(const project &p, const searchstate &s, warmstart &w) {
  const int n = p.nract, m = p.nrarcs();
  const int *first = p.arcfirst.data(), *head = p.archead.data(), *lag = p.arclag.data();
  const int *ofirst = w.netfirst.data(), *ohead = w.nethead.data(), *olag = w.netlag.data();
  const int *es = w.es.data();
  int *now = w.esnew.data(), *stamp = w.stamp.data(), *best = w.best.data();
  int *mark = w.mark.data(), *fall = w.order.data();
  for (int i = 0; i < n; ++i) now[i] = es[i];
  if (w.nrrows == 0) return true;
  for (int i = 0; i < n; ++i) stamp[i] = -1;
  fifo q = queueof(w, n);
  for (int r = 0; r < w.nrrows; ++r) {
    const int i = w.rows[r];
    for (int a = first[i]; a < first[i + 1]; ++a) {
      const int h = head[a];
      if (stamp[h] != i || best[h] < lag[a]) best[h] = lag[a];
      stamp[h] = i;
    }
    for (int b = ofirst[i]; b < ofirst[i + 1]; ++b) {
      const int h = ohead[b];
      const bool kept = stamp[h] == i && best[h] >= olag[b];
      if (!kept && static_cast<long long>(es[i]) + olag[b] == es[h]) q.push(h);
    }
  }
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  long long budget = 4LL * m + 4LL * n;
  auto relax = [&](bool within) {
    while (q.size > 0) {
      const int i = q.pop();
      for (int a = first[i]; a < first[i + 1]; ++a) {
        const int h = head[a];
        if (within && mark[h] != 1) continue;
        const long long c = static_cast<long long>(now[i]) + lag[a];
        if (c <= now[h]) continue;
        if (h == 0 || c > highest || --budget < 0) return false;
        now[h] = static_cast<int>(c);
        q.push(h);
      }
    }
    return true;
  };
  int nf = 0;
  if (q.size > 0) {
    // The activities whose values may fall: reached from the heads by arcs of
    // the new network that were tight, or would be broken by the old values
    // (a lag that rose on an arc that was tight).
    for (int i = 0; i < n; ++i) mark[i] = 0;
    while (q.size > 0) {
      const int v = q.pop();
      if (mark[v] != 0) continue;
      if (v == 0) {
        q.clear();
        return false;
      }
      mark[v] = 1;
      fall[nf++] = v;
      for (int a = first[v]; a < first[v + 1]; ++a)
        if (mark[head[a]] == 0 && static_cast<long long>(es[v]) + lag[a] >= es[head[a]])
          q.push(head[a]);
    }
    const int *predfirst = s.predfirst.data(), *predarc = s.predarc.data();
    const int *tail = s.arctail.data(), *slag = s.arclag.data();
    const int deadarc = s.arcfirst[n - 1];
    for (int k = 0; k < nf; ++k) {
      const int v = fall[k];
      long long value = nostart;
      for (int e = predfirst[v]; e < predfirst[v + 1]; ++e) {
        const int a = predarc[e];
        if (a != deadarc && mark[tail[a]] == 0)
          value = std::max(value, static_cast<long long>(es[tail[a]]) + slag[a]);
      }
      now[v] = static_cast<int>(value);
    }
    for (int k = 0; k < nf; ++k) q.push(fall[k]);
    if (!relax(true)) {
      q.clear();
      return false;
    }
    // Each of them drawn from activity 0: a tight arc from one whose value is.
    int drawn = 0;
    for (int k = 0; k < nf; ++k) {
      const int v = fall[k];
      for (int e = predfirst[v]; e < predfirst[v + 1]; ++e) {
        const int a = predarc[e];
        if (a != deadarc && mark[tail[a]] == 0 &&
            static_cast<long long>(now[tail[a]]) + slag[a] == now[v]) {
          mark[v] = 2;
          q.push(v);
          ++drawn;
          break;
        }
      }
    }
    while (q.size > 0) {
      const int i = q.pop();
      for (int a = first[i]; a < first[i + 1]; ++a) {
        const int h = head[a];
        if (mark[h] == 1 && static_cast<long long>(now[i]) + lag[a] == now[h]) {
          mark[h] = 2;
          ++drawn;
          q.push(h);
        }
      }
    }
    if (drawn != nf) return false;
  }
  // The rows that changed, and those taken again: the arcs into them from
  // outside count with the new lags, which may have raised them.
  for (int r = 0; r < w.nrrows; ++r) q.push(w.rows[r]);
  for (int k = 0; k < nf; ++k) q.push(fall[k]);
  if (!relax(false)) {
    q.clear();
    return false;
  }
  return true;
}

// The least repair of the schedule: the least delay that meets every arc but
// the deadline arc (a relaxation from the schedule itself, the least values
// above it), then, if the end starts too late, the least advance that meets
// the deadline arc too (the greatest values below). The feasible schedules
// form a lattice, so if there is one at all, the greatest one below the
// delayed schedule exists, and activity 0 stays at 0 in it; a repair that
// would move activity 0 means there is none, or that the cold solve must
// say. False then, or when the values rise past every chain.
bool repair(project &p, const searchstate &s, warmstart &w) {
  const int n = p.nract, end = n - 1, deadarc = s.arcfirst[end], m = deadarc + 1;
  int *st = p.st.data();
  const int *first = s.arcfirst.data(), *head = s.archead.data(), *lag = s.arclag.data();
  const int *tail = s.arctail.data();
  fifo q = queueof(w, n);
  // The last optimum met every arc of its network: only the rows that differ
  // can hold a broken arc, but for the deadline arc.
  auto check = [&](int a) {
    if (static_cast<long long>(st[tail[a]]) + lag[a] > st[head[a]]) q.push(tail[a]);
  };
  if (w.nrrows < 0) {
    for (int a = 0; a < deadarc; ++a) check(a);
  } else {
    for (int r = 0; r < w.nrrows; ++r)
      for (int a = first[w.rows[r]]; a < first[w.rows[r] + 1]; ++a) check(a);
  }
  const long long highest = static_cast<long long>(n) * 3 * maxvalue + farthest / 2;
  long long budget = 8LL * m + 4LL * n;
  while (q.size > 0) {
    const int i = q.pop();
    if (i == end) continue; // its only arc is the deadline arc
    for (int a = first[i]; a < first[i + 1]; ++a) {
      const int h = head[a];
      const long long c = static_cast<long long>(st[i]) + lag[a];
      if (c <= st[h]) continue;
      if (h == 0 || c > highest || --budget < 0) {
        q.clear();
        return false;
      }
      st[h] = static_cast<int>(c);
      q.push(h);
    }
  }
  if (st[end] <= p.deadline) return true;
  st[end] = p.deadline;
  q.push(end);
  const int *predfirst = s.predfirst.data(), *predarc = s.predarc.data();
  while (q.size > 0) {
    const int j = q.pop();
    for (int e = predfirst[j]; e < predfirst[j + 1]; ++e) {
      const int a = predarc[e], i = tail[a];
      const long long c = static_cast<long long>(st[j]) - lag[a];
      if (c >= st[i]) continue;
      if (i == 0 || c < -highest || --budget < 0) {
        q.clear();
        return false;
      }
      st[i] = static_cast<int>(c);
      q.push(i);
    }
  }
  return true;
}

// Shifts the members of the group chain from `v` by `by`; false when a start
// would leave the range.
bool shiftgroup(project &p, const warmstart &w, int v, long long by) {
  for (int k = v; k >= 0; k = w.gnext[k]) {
    const long long moved = p.st[k] + by;
    if (moved > farthest || moved < -farthest) return false;
    p.st[k] = static_cast<int>(moved);
  }
  return true;
}

// A spanning tree of tight arcs for the repaired schedule: the last tree's
// arcs that are still arcs of the network and still tight, then, for each
// part apart from activity 0's, a shift of the part as one block, in the
// direction its dcf sum pays (either way when it is 0), by the least slack of
// the arcs that bound it (0 when one is tight); that arc joins it. No shift lowers the NPV. False
// when a part is bounded by no arc in a direction that pays or in any direction.
bool retree(project &p, const searchstate &s, warmstart &w, double interest, bool same, int &nt) {
  const int n = p.nract;
  const int *st = p.st.data(), *first = s.arcfirst.data(), *head = s.archead.data();
  const int *lag = s.arclag.data(), *tail = s.arctail.data();
  auto tight = [&](int a) { return static_cast<long long>(st[tail[a]]) + lag[a] == st[head[a]]; };
  // The last tree's arcs in this network: a row that did not change holds its
  // arcs in the same order, only moved with the rows before it.
  nt = 0;
  for (int k = 0; k < w.nrlast; ++k) {
    const int t = w.lasttail[k], h = w.lasthead[k];
    int a = -1;
    if (w.lastarcs && (same || w.rowchanged[t] == 0)) {
      a = w.lastarc[k] - w.netfirst[t] + first[t];
    } else {
      for (int b = first[t]; b < first[t + 1] && a < 0; ++b)
        if (head[b] == h) a = b; // a pair listed twice has one lag
    }
    if (a >= 0 && tight(a)) w.tarc[nt++] = a;
  }
  if (nt == n - 1) return true; // the tree holds
  int *uf = w.uf.data();
  for (int i = 0; i < n; ++i) uf[i] = i;
  const int kept = nt;
  nt = 0;
  auto join = [&](int a) {
    int x = findset(w, tail[a]), y = findset(w, head[a]);
    if (x == y) return;
    uf[x] = y;
    w.tarc[nt++] = a;
  };
  for (int k = 0; k < kept; ++k) join(w.tarc[k]);
  // Tight arcs join parts without moving anything; a single part apart is
  // joined as cheaply by its own shift (by 0 when a tight arc bounds it).
  const int m = s.arcfirst[n];
  if (kept < n - 2)
    for (int a = 0; a < m && nt < n - 1; ++a)
      if (tight(a)) join(a);
  if (nt == n - 1) return true;
  // The parts left, each as a chain of its members from its root.
  int *chainfirst = w.best.data(), *chainlast = w.glast.data(), *next = w.gnext.data();
  int *mark = w.mark.data(), *todo = w.cuts.data();
  for (int i = 0; i < n; ++i) chainfirst[i] = -1;
  int nrtodo = 0;
  for (int i = n - 1; i >= 0; --i) {
    const int r = findset(w, i);
    if (chainfirst[r] < 0) {
      chainlast[r] = i;
      if (r != findset(w, 0)) todo[nrtodo++] = r;
    }
    next[i] = chainfirst[r];
    chainfirst[r] = i;
    mark[i] = 0;
  }
  while (nt < n - 1) {
    if (nrtodo == 0) return false;
    const int r = todo[--nrtodo];
    if (findset(w, r) != r || r == findset(w, 0)) continue; // joined since
    double dsum = 0.0;
    for (int i = chainfirst[r]; i >= 0; i = next[i]) {
      mark[i] = 1;
      dsum += marginal(p, w, i, interest);
    }
    int pick = -1;
    long long least = 0;
    for (int pass = 0; pass < 2 && pick < 0; ++pass) {
      const bool delay = (dsum >= 0.0) == (pass == 0);
      if (pass == 1 && dsum != 0.0) break; // the other way costs: nothing bounds a gain
      for (int i = chainfirst[r]; i >= 0; i = next[i]) {
        if (delay) {
          for (int a = first[i]; a < first[i + 1]; ++a) {
            if (mark[head[a]] != 0) continue;
            long long slack = static_cast<long long>(st[head[a]]) - st[i] - lag[a];
            if (pick < 0 || slack < least) pick = a, least = slack;
          }
        } else {
          for (int e = s.predfirst[i]; e < s.predfirst[i + 1]; ++e) {
            const int a = s.predarc[e];
            if (mark[tail[a]] != 0) continue;
            long long slack = static_cast<long long>(st[i]) - st[tail[a]] - lag[a];
            if (pick < 0 || slack < least) pick = a, least = slack;
          }
        }
      }
      if (pick >= 0 && !delay) least = -least;
    }
    for (int i = chainfirst[r]; i >= 0; i = next[i]) mark[i] = 0;
    if (pick < 0 || !shiftgroup(p, w, chainfirst[r], least)) return false;
    // The part joins the one at the other end of the arc, chains and all.
    const int ends = findset(w, tail[pick]), other = ends == r ? findset(w, head[pick]) : ends;
    join(pick);
    const int into = findset(w, r);
    const int from = into == r ? other : r;
    next[chainlast[into]] = chainfirst[from];
    chainlast[into] = chainlast[from];
    if (into != findset(w, 0)) todo[nrtodo++] = into;
  }
  return true;
}

// The tree rooted at activity 0, breadth first; false if it does not span.
bool root(const searchstate &s, warmstart &w, int n, int nt) {
  int *first = w.adjfirst.data(), *adj = w.adj.data(), *adjslot = w.adjslot.data();
  const int *tail = s.arctail.data(), *head = s.archead.data();
  for (int i = 0; i <= n; ++i) first[i] = 0;
  for (int k = 0; k < nt; ++k) {
    ++first[tail[w.tarc[k]] + 1];
    ++first[head[w.tarc[k]] + 1];
  }
  for (int i = 0; i < n; ++i) first[i + 1] += first[i];
  int *fill = w.stamp.data();
  for (int i = 0; i < n; ++i) fill[i] = first[i];
  for (int k = 0; k < nt; ++k) {
    const int a = w.tarc[k], t = tail[a], h = head[a];
    adj[fill[t]] = h;
    adjslot[fill[t]++] = k;
    adj[fill[h]] = t;
    adjslot[fill[h]++] = k;
  }
  int *par = w.par.data(), *order = w.order.data();
  for (int i = 0; i < n; ++i) par[i] = -2;
  par[0] = -1;
  order[0] = 0;
  int placed = 1;
  for (int k = 0; k < placed; ++k) {
    const int u = order[k];
    for (int e = first[u]; e < first[u + 1]; ++e) {
      const int v = adj[e];
      if (par[v] != -2) continue;
      const int a = w.tarc[adjslot[e]];
      par[v] = u;
      w.pararc[v] = a;
      w.slot[v] = adjslot[e];
      w.up[v] = tail[a] == v ? 1 : 0;
      order[placed++] = v;
    }
  }
  return placed == n;
}

// One dissolution from the leaves: fills cuts with the heads of the groups
// worth shifting in the direction `delay` says; their number. `advance` is
// set when some group that an arc leaves has a negative sum.
int dissolve(const project &p, warmstart &w, double interest, bool delay, bool &advance) {
  const int n = p.nract;
  for (int i = 0; i < n; ++i) {
    const double v = marginal(p, w, i, interest);
    w.sum[i] = v;
    w.mag[i] = std::fabs(v);
    w.gnext[i] = -1;
    w.glast[i] = i;
  }
  int nc = 0;
  for (int k = n - 1; k >= 1; --k) {
    const int v = w.order[k], u = w.par[v];
    const double g = w.sum[v], bound = tie * w.mag[v];
    const bool cut = delay ? w.up[v] == 0 && g > bound : w.up[v] != 0 && g < -bound;
    if (w.up[v] != 0 && g < -bound) advance = true;
    if (cut) {
      w.cuts[nc++] = v;
      continue;
    }
    w.sum[u] += g;
    w.mag[u] += w.mag[v];
    w.gnext[w.glast[u]] = v;
    w.glast[u] = w.glast[v];
  }
  return nc;
}

// The tie rule of the stages: less slack, then the higher arc number.
inline bool beats(long long slack, int a, long long least, int best) {
  return best < 0 || slack < least || (slack == least && a > best);
}

struct groupheap {
  warmstart &w;
  int size = 0;
  bool before(int a, int b) const {
    return beats(w.limit[a], w.limarc[a], w.limit[b], w.limarc[b]);
  }
  void place(int k, int c) {
    w.heap[k] = c;
    w.heappos[c] = k;
  }
  void up(int k) {
    const int c = w.heap[k];
    while (k > 0) {
      const int parent = (k - 1) / 2;
      if (!before(c, w.heap[parent])) break;
      place(k, w.heap[parent]);
      k = parent;
    }
    place(k, c);
  }
  void down(int k) {
    const int c = w.heap[k];
    for (;;) {
      int child = 2 * k + 1;
      if (child >= size) break;
      if (child + 1 < size && before(w.heap[child + 1], w.heap[child])) ++child;
      if (!before(w.heap[child], c)) break;
      place(k, w.heap[child]);
      k = child;
    }
    place(k, c);
  }
  void offer(int c, long long slack, int a) {
    if (!beats(slack, a, w.limit[c], w.limarc[c])) return;
    w.limit[c] = slack;
    w.limarc[c] = a;
    if (w.heappos[c] < 0) {
      place(size, c);
      up(size++);
    } else {
      up(w.heappos[c]);
    }
  }
  int pop() {
    const int top = w.heap[0];
    w.heappos[top] = -1;
    if (--size > 0) {
      place(0, w.heap[size]);
      down(0);
    }
    return top;
  }
};

// Shifts the cut groups, the one with the least slack first, each by the
// least slack of the arcs that bound it towards the activities not waiting
// (out of it for a delay, into it for an advance), and puts that arc in the
// place of its cut arc. A group shifted makes the arcs between it and the
// groups still waiting count; their slack has grown by its shift, so no
// later group shifts less, and every arc between two groups is met once
// both have moved. False when no arc bounds a group, or a start would leave
// the range.
bool shiftgroups(project &p, const searchstate &s, warmstart &w, int nc, bool delay) {
  const int *st = p.st.data(), *first = s.arcfirst.data(), *head = s.archead.data();
  const int *lag = s.arclag.data(), *tail = s.arctail.data();
  const int *predfirst = s.predfirst.data(), *predarc = s.predarc.data();
  int *cutof = w.cutof.data();
  for (int c = 0; c < nc; ++c)
    for (int k = w.cuts[c]; k >= 0; k = w.gnext[k]) cutof[k] = c;
  groupheap waiting{w};
  // The slack of arc a, which bounds a delay of its tail or an advance of its head.
  auto slackof = [&](int a) { return static_cast<long long>(st[head[a]]) - st[tail[a]] - lag[a]; };
  for (int c = 0; c < nc; ++c) {
    w.limarc[c] = -1;
    w.limit[c] = 0;
    w.heappos[c] = -1;
    for (int k = w.cuts[c]; k >= 0; k = w.gnext[k]) {
      if (delay) {
        for (int a = first[k]; a < first[k + 1]; ++a)
          if (cutof[head[a]] < 0) waiting.offer(c, slackof(a), a);
      } else {
        for (int e = predfirst[k]; e < predfirst[k + 1]; ++e)
          if (cutof[tail[predarc[e]]] < 0) waiting.offer(c, slackof(predarc[e]), predarc[e]);
      }
    }
  }
  bool ok = true;
  for (int stage = 0; stage < nc; ++stage) {
    if (waiting.size == 0) {
      ok = false;
      break;
    }
    const int c = waiting.pop(), v = w.cuts[c];
    if (!shiftgroup(p, w, v, delay ? w.limit[c] : -w.limit[c])) {
      ok = false;
      break;
    }
    w.tarc[w.slot[v]] = w.limarc[c];
    for (int k = v; k >= 0; k = w.gnext[k]) cutof[k] = -1;
    for (int k = v; k >= 0; k = w.gnext[k]) {
      if (delay) {
        for (int e = predfirst[k]; e < predfirst[k + 1]; ++e) {
          const int a = predarc[e], o = cutof[tail[a]];
          if (o >= 0) waiting.offer(o, slackof(a), a);
        }
      } else {
        for (int a = first[k]; a < first[k + 1]; ++a) {
          const int o = cutof[head[a]];
          if (o >= 0) waiting.offer(o, slackof(a), a);
        }
      }
    }
  }
  if (!ok)
    for (int c = 0; c < nc; ++c)
      for (int k = w.cuts[c]; k >= 0; k = w.gnext[k]) cutof[k] = -1;
  return ok;
}

// Delay runs and advance runs until a delay run and an advance run on the
// same tree cut nothing (the argument at the top of this file). The runs are
// counted as iterations.
bool improve(project &p, const searchstate &s, warmstart &w, double interest, int nt, int &runs) {
  const int n = p.nract;
  for (runs = 1; runs <= maxruns; ++runs) {
    if (!root(s, w, n, nt)) return false;
    // A delay run that cuts nothing has summed whole sides, so it also tells
    // whether an advance run would cut anything.
    bool advance = false;
    int nc = dissolve(p, w, interest, true, advance);
    const bool delay = nc > 0;
    if (!delay) {
      if (!advance) return true;
      nc = dissolve(p, w, interest, false, advance);
      if (nc == 0) return true;
    }
    if (!shiftgroups(p, s, w, nc, delay)) return false;
  }
  return false;
}

// A discount factor near or past the range of a double leaves a dcf of 0 (or
// a lost one) to an activity whose cash flow is not 0: the signs that the
// runs went by are then not those of the problem. An activity delayed far out
// while its cash flow was negative, and then given a positive one, is the
// case: only the cold solve, from the earliest starts, sees that it pays to
// bring it back.
bool discounted(const project &p, double interest) {
  for (int i = 0; i < p.nract; ++i)
    if (p.cf[i] != 0.0 && std::fabs(interest * static_cast<double>(p.st[i] + p.dur[i])) > 700.0)
      return false;
  return true;
}

// The NPV as evaluatenpv sums it, term by term and in its order, from the
// discount factors at hand: discount() is the factor of both.
double npvof(const project &p, warmstart &w, double interest) {
  double npv = 0.0;
  for (int i = p.nract - 1; i >= 1; --i) {
    marginal(p, w, i, interest);
    npv += w.disc[i] * p.cf[i];
  }
  if (p.cf[0] != 0.0) {
    marginal(p, w, 0, interest);
    npv += w.disc[0] * p.cf[0];
  }
  return npv;
}

// The optimum, its tree (by arc numbers too, when the search's tables hold
// them: `tarc` of a warm solve) and its network, unless it is the `same`.
void keepoptimum(const project &p, const searchstate &s, warmstart &w, bool arcs, bool same) {
  const int n = p.nract;
  w.have = false;
  if (w.lastst.size() < static_cast<std::size_t>(n) + 1) return; // tables of a smaller project
  for (int i = 0; i < n; ++i) w.lastst[i] = p.st[i];
  w.nrlast = 0;
  for (int t = 0; t < s.nrtree && w.nrlast < n; ++t) {
    if (s.tdead[t] != 0) continue;
    w.lasttail[w.nrlast] = s.ttail[t];
    w.lasthead[w.nrlast] = s.thead[t];
    if (arcs) w.lastarc[w.nrlast] = w.tarc[w.nrlast];
    ++w.nrlast;
  }
  w.lastarcs = arcs;
  if (!same) keepnetwork(p, w);
  if (arcs) std::swap(w.es, w.esnew); // the earliest starts of this network
  w.checked = arcs;
  w.insearch = true; // the solve left this network in the search's tables
  w.nract = n;
  w.have = true;
}

} // namespace

bool coldsolve(project &p, searchstate &s, warmstart &w, double interest, diagnosis &d) {
  w.warm = false;
  w.insearch = false;
  if (!solve(p, s, interest, d)) return false;
  keepoptimum(p, s, w, false, false);
  return true;
}

bool warmsolve(project &p, searchstate &s, warmstart &w, double interest, diagnosis &d) {
  const int n = p.nract, end = n - 1;
  w.warm = false;
  // Without room for the network (w.fitarcs) there is nothing to compare with.
  if (!w.have || w.nract != n || w.lastst.size() < static_cast<std::size_t>(n) + 1 || n < 2 ||
      p.nrsuc(end) != 0 || w.nethead.size() < static_cast<std::size_t>(p.nrarcs()))
    return coldsolve(p, s, w, interest, d);
  for (int i = 0; i < n; ++i) w.entry[i] = p.st[i];
  auto cold = [&]() {
    for (int i = 0; i < n; ++i) p.st[i] = w.entry[i];
    return coldsolve(p, s, w, interest, d);
  };
  const bool same = samenetwork(p, w);
  if (same && w.insearch) {
    // The search's tables hold this network: only the deadline arc's lag.
    s.arclag[s.arcfirst[end]] = -p.deadline;
    s.nriter = 0;
    s.nrcut = 0;
  } else {
    resetsearch(p, s);
    searchnetwork(p, s);
  }
  w.insearch = false; // until the solve ends and keeps this network
  if (!w.checked || !knownstart(p, s, w) || w.esnew[end] > p.deadline) {
    // The cold solve's own start, from the same values: its failure (and the
    // cycle it names) is the cold solve's.
    for (int i = 0; i < n; ++i) p.st[i] = w.entry[i];
    resetsearch(p, s);
    if (!buildtree(p, s, d)) return false;
    for (int i = 0; i < n; ++i) w.esnew[i] = p.st[i];
  }
  for (int i = 0; i < n; ++i) p.st[i] = w.lastst[i];
  if (std::memcmp(&w.dcfrate, &interest, sizeof interest) != 0) {
    for (int i = 0; i < n; ++i) w.dcfknown[i] = 0;
    w.dcfrate = interest;
  }
  for (int i = 0; i < n; ++i) w.cutof[i] = -1;
  int nt = 0, runs = 0;
  if (!repair(p, s, w) || !retree(p, s, w, interest, same, nt) ||
      !improve(p, s, w, interest, nt, runs))
    return cold();
  if (!discounted(p, interest)) return cold();
  const double npv = npvof(p, w, interest);
  if (!std::isfinite(npv)) return cold();
  s.cleartree();
  for (int k = 0; k < nt; ++k) s.addtreearc(s.arctail[w.tarc[k]], s.archead[w.tarc[k]]);
  s.nriter = runs;
  s.npv = npv;
  keepoptimum(p, s, w, true, same);
  w.warm = true;
  return true;
}

} // namespace quorrel
