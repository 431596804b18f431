// A relation added or removed, applied to the tables of the last preparation
// instead of building them again from the model: what a branch-and-bound does
// at every node costs what the relation's rows cost.
//
// Sound when the tables come out as buildproject and prepare would make them
// for the model as it now is (a cold solve after the warm ones must find the
// network it would have built, arc for arc and in the same order):
// - Each relation lists its arcs at the end of the relations' arcs of their
//   rows, in model order (projectmodel.h); the one added last goes behind
//   them, in front of the arc to an added end. A relation removed takes out
//   the one arc of its pair in the row.
// - The lag of a pair is the strongest that its relations give, on every arc
//   of the pair: a relation added raises the pair's arcs to its own lag, one
//   removed leaves them the strongest of the relations left (a scan of the
//   model). Arcs of one pair are alike, so which of them leaves is no matter.
// - The normalisation raises the lags of arcs from activity 0 and into the
//   end activity: an arc there is built again. With the normalisation having
//   raised nothing (`patchable`), the lags as read are the normalised ones.
// - The deadline must be fixed: else it hangs on the earliest end as read,
//   which the solve does not know beforehand.
// Anything else (a new activity, other ends, resources, a deadline from the
// earliest end, a cold solve, lags off the lists) builds the tables again.
//
// The preparation's relaxations are left out: the warm solve carries the
// earliest starts of the normalised lags from the last network to this one
// (search/warmsolve.cpp, knownstart), and with the lags as read equal to the
// normalised ones those are the earliest starts as read as well. The warm
// solve starts the cold solve it may hand over to from the last network's
// earliest starts as read, which the cold solve's start accepts from any
// values (search/buildtree.cpp): only its speed depends on them.
#include <algorithm>

#include "api/projectstate.h"
#include "instance/earlystarts.h"
#include "instance/readgpr.h"

namespace quorrel {

namespace {

struct arcofrelation {
  int tail, head;
  bool haslag;
  project::pairlag lag;
};

// The arcs that buildproject lists for `r`: at most two.
int arcsof(const project &p, const modelrelation &r, const std::vector<int> &index,
           arcofrelation out[2]) {
  const int i = index[static_cast<std::size_t>(r.from)], j = index[static_cast<std::size_t>(r.to)];
  int k = 0;
  if (r.hasmin || !r.hasmax) {
    out[k] = {i, j, false, {}};
    if (r.hasmin) out[k].haslag = startlag(p, i, j, lagkind::minimal, r.type, r.min, out[k].lag);
    ++k;
  }
  if (r.hasmax) {
    out[k] = {j, i, false, {}};
    out[k].haslag = startlag(p, i, j, lagkind::maximal, r.type, r.max, out[k].lag);
    ++k;
  }
  return k;
}

// The arcs of row t that lead to h, and the last of them.
int listed(const project &p, int t, int h, int &at) {
  int count = 0;
  for (int a = p.arcfirst[t]; a < p.arcfirst[t + 1]; ++a)
    if (p.archead[a] == h) ++count, at = a;
  return count;
}

// Gives every arc of the pair t -> h the lag `value`.
void setpair(project &p, int t, int h, int value) {
  for (int a = p.arcfirst[t]; a < p.arcfirst[t + 1]; ++a)
    if (p.archead[a] == h) p.arclag[a] = value;
}

} // namespace

int Project::Impl::pairlag(int t, int h) const {
  arcofrelation arcs[2];
  int value = nolag;
  for (const modelrelation &r : model.rel) {
    const int nr = arcsof(p, r, index, arcs);
    for (int e = 0; e < nr; ++e)
      if (arcs[e].tail == t && arcs[e].head == h && arcs[e].haslag)
        value = std::max(value, arcs[e].lag.value);
  }
  return value;
}

bool Project::Impl::patchnetwork() {
  const int end = p.nract - 1;
  const bool dummies = model.start < 0;
  arcofrelation arcs[2];
  nrnew = 0;
  lowered = false;
  auto counted = [&](const modelrelation &r, int by) {
    if (r.hasmin) u.info.lags[0][number(r.type) - 1] += by;
    if (r.hasmax) u.info.lags[1][number(r.type) - 1] += by;
  };
  // The relations removed that the tables hold, then those added that the
  // model still holds, in the order of their ids, which is model order.
  for (std::size_t k = 0; k < changed.removed.size(); ++k) {
    if (std::find(changed.added.begin(), changed.added.end(), changed.removed[k]) !=
        changed.added.end())
      continue; // added since the tables were made
    const modelrelation &r = changed.gone[k];
    const int nr = arcsof(p, r, index, arcs);
    for (int e = 0; e < nr; ++e) {
      const int t = arcs[e].tail, h = arcs[e].head;
      int at = -1;
      const int count = listed(p, t, h, at);
      if (count == 0 || (count > 1 && (t == 0 || h == end))) return false;
      p.removearc(at);
      if (count > 1) setpair(p, t, h, pairlag(t, h));
    }
    counted(r, -1);
    lowered = true;
  }
  for (int id : changed.added) {
    const int k = relationat(id);
    if (k < 0) continue;
    const modelrelation &r = model.rel[static_cast<std::size_t>(k)];
    const int nr = arcsof(p, r, index, arcs);
    for (int e = 0; e < nr; ++e) {
      const int t = arcs[e].tail, h = arcs[e].head;
      if (t == 0 || h == end) return false;
      int at = -1;
      const int own = arcs[e].haslag ? arcs[e].lag.value : nolag;
      const int value = listed(p, t, h, at) == 0 ? own : std::max(p.arclag[at], own);
      p.insertarc(t, p.arcfirst[t + 1] - (dummies ? 1 : 0), h, value);
      setpair(p, t, h, value);
      if (nrnew < 2) newarc[nrnew] = {t, h, value};
      ++nrnew;
    }
    counted(r, 1);
  }
  u.info.relations = static_cast<int>(model.rel.size());
  return true;
}

bool Project::Impl::settlepatch(bool solved, diagnosis &d, bool &before) {
  before = false;
  const int n = p.nract, end = n - 1;
  // A warm solve that kept the earliest starts of this network (and none of
  // them a start mark's value, which endfromzero would look into) has had
  // the preparation's checks passed: a schedule meets every arc from
  // activity 0 at 0, and its tree of tight arcs draws every earliest start
  // from activity 0. Otherwise one relaxation gives them, or the failure.
  bool known = solved && optimum.checked;
  for (int i = 0; known && i < n; ++i) known = optimum.es[static_cast<std::size_t>(i)] > nostart;
  if (known) {
    for (int i = 0; i < n; ++i) asread[static_cast<std::size_t>(i)] = optimum.es[i];
  } else {
    for (int i = 0; i < n; ++i) scratch[static_cast<std::size_t>(i)] = p.st[i];
    diagnosis why;
    const bool ok = earlystarts(p, why) && startsatzero(p, why) &&
                    (marks || endfromzero(p, "as read", why));
    for (int i = 0; i < n; ++i) {
      if (ok) asread[static_cast<std::size_t>(i)] = p.st[i];
      p.st[i] = scratch[static_cast<std::size_t>(i)];
    }
    if (!ok) {
      stale = true;
      before = true;
      d = why;
      return false;
    }
  }
  stale = false;
  u.earliestend = asread[static_cast<std::size_t>(end)];
  u.offset = u.deadline - u.earliestend;
  std::copy(asread.begin(), asread.end(), u.earliest.begin());
  if (!solved && !setdeadline(p, u, u.deadline, d)) {
    before = true;
    return false;
  }
  return solved;
}

bool Project::Impl::noschedule(diagnosis &d) {
  if (stale || lowered || nrnew != 1) return false;
  const int n = p.nract, t = newarc[0].tail, h = newarc[0].head;
  int *e = scratch.data(), *q = queue.data();
  char *in = inqueue.data();
  for (int i = 0; i < n; ++i) e[i] = asread[static_cast<std::size_t>(i)];
  const long long first = static_cast<long long>(e[t]) + newarc[0].value;
  if (first <= e[h]) return false; // the arc is met: nothing rises
  // The earliest starts of the last network only rise with the arc, from its
  // head: they had no cycle of positive length, so one that rises the tail
  // again runs through the arc, and values past every chain mean one too.
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  long long budget = 4LL * p.nrarcs() + 4LL * n;
  int head = 0, size = 0;
  auto push = [&](int v) {
    if (in[v] != 0) return;
    in[v] = 1;
    q[(head + size++) % n] = v;
  };
  e[h] = static_cast<int>(first);
  push(h);
  bool closes = false, done = false; // done: closes, or past the budget
  while (size > 0) {
    const int i = q[head];
    head = (head + 1) % n;
    --size;
    in[i] = 0;
    for (int a = p.arcfirst[i]; a < p.arcfirst[i + 1] && !done; ++a) {
      const int j = p.archead[a];
      const long long c = static_cast<long long>(e[i]) + p.arclag[a];
      if (c <= e[j]) continue;
      closes = j == t || j == 0 || c > highest;
      done = closes || --budget < 0;
      e[j] = static_cast<int>(std::min(c, highest));
      push(j);
    }
  }
  if (!closes) return false;
  // The preparation's failure, as it words it. A cycle is certain unless it
  // was activity 0 that rose.
  const bool cycle = e[0] == 0;
  if ((!cycle || namedcycle(p, d)) && earlystarts(p, d) && startsatzero(p, d)) {
    for (int i = 0; i < n; ++i) p.st[i] = asread[static_cast<std::size_t>(i)];
    return false;
  }
  stale = true;
  return true;
}

} // namespace quorrel
