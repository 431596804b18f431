#include "resources/heuristic.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "resources/profile.h"
#include "search/search.h"

namespace quorrel {

namespace {

constexpr int far = 1 << 29; // beyond every start a window can hold
// Most cells of the time-indexed profile: a deadline far beyond what the
// activities need would otherwise cost memory for nothing.
constexpr long long mostcells = 1LL << 24;
// Priority lists drawn at random after the fixed ones.
constexpr int samples = 40;

double npvof(project &p, const std::vector<int> &st, double interest) {
  for (int i = 0; i < p.nract; ++i) p.st[i] = st[i];
  return evaluatenpv(p, interest);
}

// The windows of the activities given those already fixed, and the profile
// of what the fixed ones use, by time unit.
//
// The relations without resources form a network of difference constraints
// without a cycle of positive length. Windows narrowed along every chain of
// lags from the fixed starts are then exact: each time of a window is the
// start of some schedule that keeps every fixed start, so fixing an activity
// anywhere in its window never leaves another window empty; only the
// resources can.
struct scheduler {
  const project &p;
  double interest;
  int n, nk, horizon = 0;
  std::vector<int> sucfirst, suchead, suclag, predfirst, predtail, predlag;
  std::vector<int> es, ls, usage, queue, releaseat;
  std::vector<long long> chain;
  std::vector<char> queued, fixed;

  scheduler(const project &proj, double rate)
      : p(proj), interest(rate), n(proj.nract), nk(proj.nrren) {
    // The listed arcs with a lag, and the deadline arc end -> 0.
    std::vector<addedlag> arcs;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < p.nrsuc(i); ++k)
        if (p.lag(i)[k] != nolag) arcs.push_back({i, p.suc(i)[k], p.lag(i)[k]});
    arcs.push_back({n - 1, 0, -p.deadline});
    sucfirst.assign(static_cast<std::size_t>(n) + 1, 0);
    predfirst.assign(static_cast<std::size_t>(n) + 1, 0);
    for (const addedlag &a : arcs) {
      ++sucfirst[a.tail + 1];
      ++predfirst[a.head + 1];
    }
    for (int i = 0; i < n; ++i) {
      sucfirst[i + 1] += sucfirst[i];
      predfirst[i + 1] += predfirst[i];
    }
    suchead.resize(arcs.size());
    suclag.resize(arcs.size());
    predtail.resize(arcs.size());
    predlag.resize(arcs.size());
    std::vector<int> s(sucfirst.begin(), sucfirst.end() - 1),
        q(predfirst.begin(), predfirst.end() - 1);
    for (const addedlag &a : arcs) {
      suchead[s[a.tail]] = a.head;
      suclag[s[a.tail]++] = a.lag;
      predtail[q[a.head]] = a.tail;
      predlag[q[a.head]++] = a.lag;
    }
    int longest = 0;
    for (int i = 0; i < n; ++i) longest = std::max(longest, p.dur[i]);
    if (p.deadline >= 0 &&
        static_cast<long long>(p.deadline + longest + 1) * std::max(nk, 1) <= mostcells)
      horizon = p.deadline + longest + 1;
    es.resize(n);
    ls.resize(n);
    queued.assign(n, 0);
    fixed.assign(n, 0);
    releaseat.assign(n, -far);
  }

  bool usable() const { return horizon > 0; }

  bool usesany(int i) const {
    if (p.dur[i] <= 0) return false;
    for (int k = 0; k < nk; ++k)
      if (p.demand(i, k) > 0) return true;
    return false;
  }

  // The windows narrowed from j along the arcs, forward for the earliest
  // starts and backward for the latest.
  void narrow(int j) {
    queue.assign(1, j);
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const int u = queue[h];
      queued[u] = 0;
      for (int a = sucfirst[u]; a < sucfirst[u + 1]; ++a) {
        const int v = suchead[a], c = es[u] + suclag[a];
        if (c > es[v]) {
          es[v] = c;
          if (!queued[v]) {
            queued[v] = 1;
            queue.push_back(v);
          }
        }
      }
    }
    queue.assign(1, j);
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const int u = queue[h];
      queued[u] = 0;
      for (int a = predfirst[u]; a < predfirst[u + 1]; ++a) {
        const int v = predtail[a], c = ls[u] - predlag[a];
        if (c < ls[v]) {
          ls[v] = c;
          if (!queued[v]) {
            queued[v] = 1;
            queue.push_back(v);
          }
        }
      }
    }
  }

  void fix(int j, int t) {
    es[j] = ls[j] = t;
    fixed[j] = 1;
    narrow(j);
  }

  void occupy(int j, int t, int sign) {
    if (!usesany(j)) return;
    for (int u = t; u < t + p.dur[j]; ++u)
      for (int k = 0; k < nk; ++k)
        usage[static_cast<std::size_t>(u) * nk + k] += sign * p.demand(j, k);
  }

  bool fits(int j, int t) const {
    if (!usesany(j)) return true;
    if (t < 0 || t + p.dur[j] > horizon) return false;
    for (int u = t; u < t + p.dur[j]; ++u)
      for (int k = 0; k < nk; ++k) {
        const int r = p.demand(j, k);
        if (r > 0 && usage[static_cast<std::size_t>(u) * nk + k] + r > p.cap[k]) return false;
      }
    return true;
  }

  // The windows with only activity 0 fixed, at 0.
  void start() {
    std::fill(es.begin(), es.end(), -far);
    std::fill(ls.begin(), ls.end(), far);
    std::fill(fixed.begin(), fixed.end(), 0);
    usage.assign(static_cast<std::size_t>(horizon) * std::max(nk, 1), 0);
    fix(0, 0);
  }

  // After a pass found no time for j in its window: the first time j fits
  // after the window's end, and the fixed activities whose maximal lags end
  // the window there (their start less the longest chain of lags from j to
  // them) get a release that late, so that the next pass starts them later
  // and j's window reaches that time. False when nothing can move: no time
  // fits at all, or only activity 0 (the deadline) ends the window.
  bool release(int j) {
    int fit = -1;
    for (int t = std::max(es[j], 0); t + p.dur[j] <= horizon && fit < 0; ++t)
      if (t > ls[j] && fits(j, t)) fit = t;
    if (fit < 0) return false;
    const long long none = -(1LL << 60);
    chain.assign(static_cast<std::size_t>(n), none);
    chain[j] = 0;
    queue.assign(1, j);
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const int u = queue[h];
      queued[u] = 0;
      for (int a = sucfirst[u]; a < sucfirst[u + 1]; ++a) {
        const int v = suchead[a];
        if (chain[u] + suclag[a] <= chain[v] || chain[u] + suclag[a] > far) continue;
        chain[v] = chain[u] + suclag[a];
        if (!queued[v]) {
          queued[v] = 1;
          queue.push_back(v);
        }
      }
    }
    bool moved = false;
    for (int i = 1; i < n; ++i)
      if (fixed[i] && i != j && chain[i] != none && es[i] - chain[i] == ls[j]) {
        releaseat[i] = std::max(releaseat[i], es[i] + fit - ls[j]);
        moved = true;
      }
    return moved;
  }

  // One pass of the scheme over `order`, each activity from its release on;
  // false with the activity that found no time in `stuck` (-1 when the
  // releases leave no schedule).
  bool generate(const std::vector<int> &order, const std::vector<int> &prefer, std::vector<int> &st,
                int &stuck) {
    start();
    stuck = -1;
    for (int i = 1; i < n; ++i)
      if (releaseat[i] > es[i]) {
        es[i] = releaseat[i];
        narrow(i);
      }
    for (int i = 0; i < n; ++i)
      if (es[i] > ls[i]) return false;
    for (int j : order) {
      if (fixed[j]) continue;
      const int lo = std::max(es[j], 0), hi = std::min(ls[j], horizon - std::max(p.dur[j], 0));
      const int at = std::clamp(prefer[j], lo, std::max(lo, hi));
      int chosen = -far;
      for (int t = at; t <= hi && chosen == -far; ++t)
        if (fits(j, t)) chosen = t;
      for (int t = at - 1; t >= lo && chosen == -far; --t)
        if (fits(j, t)) chosen = t;
      if (chosen == -far) {
        stuck = j;
        return false;
      }
      occupy(j, chosen, 1);
      fix(j, chosen);
    }
    st.assign(es.begin(), es.end());
    return true;
  }

  // Moves of one activity at a time within what its arcs and the others
  // leave it; true when one moved.
  bool moveeach(std::vector<int> &st) {
    usage.assign(static_cast<std::size_t>(horizon) * std::max(nk, 1), 0);
    for (int i = 0; i < n; ++i) {
      if (usesany(i) && (st[i] < 0 || st[i] + p.dur[i] > horizon)) return false;
      occupy(i, st[i], 1);
    }
    bool moved = false;
    for (int i = 1; i < n; ++i) {
      const double pull = interest * p.cf[i]; // > 0: earlier pays, < 0: later pays
      if (pull == 0.0) continue;
      int lo = 0, hi = far;
      for (int a = predfirst[i]; a < predfirst[i + 1]; ++a)
        lo = std::max(lo, st[predtail[a]] + predlag[a]);
      for (int a = sucfirst[i]; a < sucfirst[i + 1]; ++a)
        hi = std::min(hi, st[suchead[a]] - suclag[a]);
      if (usesany(i)) hi = std::min(hi, horizon - p.dur[i]);
      if (lo > hi) continue;
      occupy(i, st[i], -1);
      int best = st[i];
      if (pull > 0) {
        for (int t = lo; t < st[i]; ++t)
          if (fits(i, t)) {
            best = t;
            break;
          }
      } else {
        for (int t = hi; t > st[i]; --t)
          if (fits(i, t)) {
            best = t;
            break;
          }
      }
      occupy(i, best, 1);
      if (best != st[i]) {
        st[i] = best;
        moved = true;
      }
    }
    return moved;
  }
};

bool share(const project &p, int i, int j) {
  for (int k = 0; k < p.nrren; ++k)
    if (p.demand(i, k) > 0 && p.demand(j, k) > 0) return true;
  return false;
}

} // namespace

bool improvebyorder(nodenetwork &net, std::vector<int> &st, double &npv) {
  project &p = net.p;
  std::vector<int> users;
  for (int i = 0; i < p.nract; ++i) {
    bool any = false;
    for (int k = 0; k < p.nrren && !any; ++k) any = p.demand(i, k) > 0;
    if (any && p.dur[i] > 0) users.push_back(i);
  }
  std::sort(users.begin(), users.end(),
            [&](int a, int b) { return st[a] < st[b] || (st[a] == st[b] && a < b); });
  // For each activity, the later ones that share a resource with it and start
  // after it ends; one that follows an earlier kept one that it also shares a
  // resource with is implied by the chain and left out.
  std::vector<addedlag> order;
  std::vector<int> kept;
  for (std::size_t x = 0; x < users.size(); ++x) {
    const int i = users[x];
    kept.clear();
    for (std::size_t y = 0; y < users.size(); ++y) {
      const int j = users[y];
      if (j == i || st[j] < st[i] + p.dur[i] || !share(p, i, j)) continue;
      bool implied = false;
      for (int k : kept)
        if (st[j] >= st[k] + p.dur[k] && share(p, k, j)) {
          implied = true;
          break;
        }
      if (implied) continue;
      kept.push_back(j);
      order.push_back({i, j, p.dur[i]});
    }
  }
  std::vector<addedlag> saved;
  saved.swap(net.added);
  net.added = order;
  diagnosis d;
  const bool solved = net.solve(d);
  net.added.swap(saved);
  if (!solved || !(net.s.npv > npv)) return false;
  profilework w;
  overload o;
  if (findoverload(p, p.st.data(), w, o)) return false; // cannot happen; kept as a guard
  st.assign(p.st.begin(), p.st.begin() + p.nract);
  npv = net.s.npv;
  return true;
}

bool resourceheuristic(nodenetwork &net, const std::vector<int> &prefer,
                       std::chrono::steady_clock::time_point until, std::vector<int> &best,
                       double &npv) {
  net.restore();
  project &p = net.p;
  scheduler g(p, net.interest);
  if (!g.usable()) return false;
  const int n = p.nract;
  bool found = false;
  // Priority lists: by the start in the optimum without resources, and by
  // its finish, each activity placed nearest its start there; then, for a
  // deadline that leaves little room, by the latest start, each placed as
  // early as it fits (the short schedules of the classic serial scheme).
  // Ties by index.
  g.start();
  const std::vector<int> earliest = g.es, latest = g.ls;
  std::vector<std::vector<int>> lists(3, std::vector<int>(static_cast<std::size_t>(n)));
  for (auto &l : lists) std::iota(l.begin(), l.end(), 0);
  std::stable_sort(lists[0].begin(), lists[0].end(),
                   [&](int a, int b) { return prefer[a] < prefer[b]; });
  std::stable_sort(lists[1].begin(), lists[1].end(),
                   [&](int a, int b) { return prefer[a] + p.dur[a] < prefer[b] + p.dur[b]; });
  std::stable_sort(lists[2].begin(), lists[2].end(),
                   [&](int a, int b) { return latest[a] < latest[b]; });
  const std::vector<int> *placement[3] = {&prefer, &prefer, &earliest};
  std::vector<int> st;
  // One pass of the scheme from `list`, then the improvements; false when
  // the time is up.
  auto attempt = [&](const std::vector<int> &list, const std::vector<int> &place) {
    std::vector<int> order = list;
    st.clear();
    std::fill(g.releaseat.begin(), g.releaseat.end(), -far);
    for (int pass = 0; pass < 4 * n + 4; ++pass) {
      if (std::chrono::steady_clock::now() >= until) return false;
      int stuck = -1;
      if (g.generate(order, place, st, stuck)) break;
      st.clear();
      // Start later what closes the window of the activity that found no
      // time; where nothing can, that activity goes first next pass, and the
      // releases start afresh.
      if (stuck >= 0 && g.release(stuck)) continue;
      std::fill(g.releaseat.begin(), g.releaseat.end(), -far);
      if (stuck < 0) continue;
      order.erase(std::find(order.begin(), order.end(), stuck));
      order.insert(order.begin(), stuck);
    }
    if (st.empty()) return true;
    double value = npvof(p, st, net.interest);
    for (int round = 0; round < 50 && std::chrono::steady_clock::now() < until; ++round) {
      bool better = improvebyorder(net, st, value);
      net.restore();
      double before = value;
      if (g.moveeach(st)) value = npvof(p, st, net.interest);
      if (!better && !(value > before)) break;
    }
    if (!found || value > npv) {
      found = true;
      best = st;
      npv = value;
    }
    return true;
  };
  for (std::size_t l = 0; l < lists.size(); ++l)
    if (!attempt(lists[l], *placement[l])) return found;
  // Then lists drawn at random around the first and the third: each key
  // moved later by up to an eighth of the deadline. The generator and its
  // seed are fixed, so the same project gives the same lists.
  std::mt19937 draw(20240601u);
  const int span = std::max(1, p.deadline / 8);
  std::vector<long long> key(static_cast<std::size_t>(n));
  std::vector<int> list(static_cast<std::size_t>(n));
  for (int round = 0; round < samples; ++round) {
    const bool early = round % 2 == 1;
    const std::vector<int> &around = early ? latest : prefer;
    for (int j = 0; j < n; ++j)
      key[j] = static_cast<long long>(around[j]) +
               static_cast<long long>(draw() % static_cast<unsigned>(span + 1));
    std::iota(list.begin(), list.end(), 0);
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return key[a] < key[b]; });
    if (!attempt(list, early ? earliest : prefer)) return found;
  }
  return found;
}

} // namespace quorrel
