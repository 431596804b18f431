// The branch-and-bound.
//
// A node is the project with the relations its branch added. Its bound is its
// optimum without resources: every schedule of the node meets those relations,
// so none is worth more. When that optimum meets the capacities it is the best
// schedule of the node, which then is a leaf.
//
// Otherwise the node branches on an overload of its optimum: a minimal
// forbidden set F (activities running together whose demands exceed a
// capacity, each proper subset fitting); of the smallest sets found, the one
// that leaves the fewest children with a schedule. A schedule
// that meets the capacity cannot run all of F at one time, and intervals that
// overlap pairwise all share a time, so in it some i of F ends before some j
// of F starts. The children are the ordered pairs (i, j) of F, each adding
// the precedence S_j >= S_i + d_i. This scheme (minimal forbidden sets settled
// by one precedence each) was chosen over delaying alternatives because each
// child adds exactly one relation to its parent, which is what a re-solve
// from the parent's optimum is made for, and because |F| is usually 2 or 3,
// giving 2 or 6 children.
//
// Dominance: a child whose precedence closes a cycle of positive length with
// the node's lags and the deadline is known to have no schedule from longest
// paths out of F, without a solve; when every child of one overload is such,
// the node has no schedule that meets the capacities and is cut. The
// children are made disjoint. The k-th child taken also gets
// the negation of every pair taken before it, S_j <= S_i + d_i - 1 (a
// maximal lag j -> i of 1 - d_i), so no schedule lies in two subtrees and no
// part of the tree is searched twice. A child whose bound does not beat the
// incumbent, or that has no schedule, is cut; its negation is then either
// implied or excludes nothing worth having, and is added to its siblings
// too. The children are taken best bound first, each bound from the child
// without the negations (an upper bound of the child with them).
//
// Nodes held: the search is depth first; each level holds the children of one
// node (|F| (|F| - 1) of them) and the relations on the path. Every level
// orders a pair that overlapped in its parent's optimum and cannot overlap
// below it, so the depth is at most the number of pairs of activities that
// share a resource, and the nodes held are at most that depth times the
// largest |F| (|F| - 1). Besides, each node's choice of overload holds the
// longest paths from at most 16 sets' activities while it chooses.
#include "resources/solveresources.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "instance/failure.h"
#include "resources/heuristic.h"
#include "resources/network.h"
#include "resources/profile.h"

namespace quorrel {

const char *statusname(rcstatus s) {
  switch (s) {
  case rcstatus::optimal: return "optimal";
  case rcstatus::feasible: return "feasible";
  case rcstatus::infeasible: return "infeasible";
  case rcstatus::unknown: break;
  }
  return "unknown";
}

namespace {

using clock = std::chrono::steady_clock;

// Most overloads of a node weighed for its branching: on J20 and j30, 16
// took fewer nodes and less time than 1, 3 or 8.
constexpr std::size_t mostsets = 16;

struct child {
  int tail, head; // the pair: tail ends before head starts
  double bound;
  bool open;   // has a schedule whose NPV beats the incumbent
  bool closes; // closes a cycle of positive length: its negation is implied
};

struct search {
  nodenetwork &net;
  clock::time_point until;
  rcresult &r;
  bool found = false, stopped = false;
  profilework w;
  std::vector<double> levelbound; // per level: the best bound not yet searched there
  std::vector<overload> overloads;
  // The longest paths from the activities of this node's sets, by activity.
  std::vector<std::pair<int, std::vector<long long>>> froms;
  std::vector<int> queue;
  std::vector<char> queued;

  // The longest chains of lags from `from` in the node's network, which p
  // holds, with the deadline arc end -> 0; the node has a schedule, so no
  // cycle is positive and the labels settle. `none` where nothing leads.
  static constexpr long long none = -(1LL << 60);
  const std::vector<long long> &longestfrom(int from) {
    for (const auto &[a, d] : froms)
      if (a == from) return d;
    const project &p = net.p;
    const int n = p.nract, end = n - 1;
    froms.push_back({from, std::vector<long long>(static_cast<std::size_t>(n), none)});
    std::vector<long long> &far = froms.back().second;
    queued.assign(static_cast<std::size_t>(n), 0);
    far[from] = 0;
    queue.assign(1, from);
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const int u = queue[h];
      queued[u] = 0;
      auto relax = [&](int v, int lag) {
        if (lag == nolag || far[u] + lag <= far[v]) return;
        far[v] = far[u] + lag;
        if (!queued[v]) {
          queued[v] = 1;
          queue.push_back(v);
        }
      };
      for (int k = 0; k < p.nrsuc(u); ++k) relax(p.suc(u)[k], p.lag(u)[k]);
      if (u == end) relax(0, -p.deadline);
    }
    return far;
  }

  // Solves the node with the relations on the stack; counts it and watches
  // the clock.
  bool solve(double &npv) {
    diagnosis d;
    bool ok = net.solve(d);
    ++r.nodes;
    if (clock::now() >= until) stopped = true;
    npv = ok ? net.s.npv : 0.0;
    return ok;
  }

  // Cut what does not beat the incumbent by more than rounding can explain.
  bool beats(double bound) const {
    return !found || bound > r.npv + 1e-9 * std::max(1.0, std::fabs(r.npv));
  }

  void take(const std::vector<int> &st, double npv) {
    if (found && !(npv > r.npv)) return;
    found = true;
    r.npv = npv;
    r.st = st;
  }

  // The node whose optimum without resources p.st holds, of NPV `bound`.
  void explore(double bound) {
    project &p = net.p;
    findoverloads(p, p.st.data(), w, overloads);
    if (overloads.empty()) {
      take(std::vector<int>(p.st.begin(), p.st.begin() + p.nract), bound);
      return;
    }
    // Of the first overloads, the one that leaves the fewest children with a
    // schedule (ties: the first). A child whose precedence closes a cycle of
    // positive length with the node's lags (the deadline arc included) has
    // none: d_i plus the longest chain from j back to i above 0, found here
    // without a solve. One overload that leaves none proves the node has no
    // schedule that meets the capacities.
    const std::size_t tried = std::min<std::size_t>(overloads.size(), mostsets);
    std::size_t pick = 0, fewest = 0;
    std::vector<char> cycle, bestcycle;
    froms.clear();
    for (std::size_t x = 0; x < tried; ++x) {
      const std::vector<int> &set = overloads[x].set;
      cycle.assign(set.size() * set.size(), 0);
      std::size_t open = 0;
      for (std::size_t b = 0; b < set.size(); ++b) {
        const std::vector<long long> &d = longestfrom(set[b]);
        for (std::size_t a = 0; a < set.size(); ++a) {
          if (a == b) continue;
          const int i = set[a];
          cycle[a * set.size() + b] = d[i] != none && p.dur[i] + d[i] > 0;
          open += cycle[a * set.size() + b] ? 0 : 1;
        }
      }
      if (x == 0 || open < fewest) {
        pick = x;
        fewest = open;
        bestcycle = cycle;
      }
      if (open == 0) return;
    }
    const std::vector<int> set = overloads[pick].set;
    std::vector<child> kids;
    for (std::size_t a = 0; a < set.size(); ++a)
      for (std::size_t b = 0; b < set.size(); ++b)
        if (a != b)
          kids.push_back({set[a], set[b], 0.0, false, bestcycle[a * set.size() + b] != 0});
    for (child &c : kids) {
      if (c.closes) continue;
      net.added.push_back({c.tail, c.head, p.dur[c.tail]});
      c.open = solve(c.bound) && beats(c.bound);
      net.added.pop_back();
      if (stopped) return;
    }
    std::stable_sort(kids.begin(), kids.end(), [](const child &a, const child &b) {
      return a.open != b.open ? a.open : a.open && a.bound > b.bound;
    });
    const std::size_t depth = levelbound.size();
    levelbound.push_back(0.0);
    const std::size_t base = net.added.size();
    // The negations of the cut children hold for every child taken.
    for (const child &c : kids)
      if (!c.open && !c.closes) net.added.push_back({c.head, c.tail, 1 - p.dur[c.tail]});
    const std::size_t negated = net.added.size();
    for (std::size_t k = 0; k < kids.size() && kids[k].open && !stopped; ++k) {
      const child &c = kids[k];
      levelbound[depth] = c.bound;
      if (!beats(c.bound)) break; // sorted: no later child beats it either
      net.added.resize(negated);
      for (std::size_t e = 0; e < k; ++e)
        net.added.push_back({kids[e].head, kids[e].tail, 1 - p.dur[kids[e].tail]});
      net.added.push_back({c.tail, c.head, p.dur[c.tail]});
      double b = 0.0;
      if (solve(b) && !stopped && beats(b)) explore(b);
    }
    if (!stopped) levelbound.pop_back();
    net.added.resize(base);
  }
};

} // namespace

rcresult solveresources(project &p, searchstate &s, double interest,
                        const std::vector<std::string> &names, const rcoptions &options) {
  const clock::time_point start = clock::now();
  const clock::time_point until = start + std::chrono::duration_cast<clock::duration>(
                                              std::chrono::duration<double>(options.seconds));
  rcresult r;
  r.note = unusedresources(p, names);
  auto finish = [&]() {
    r.seconds = std::chrono::duration<double>(clock::now() - start).count();
    if (!r.st.empty())
      for (int i = 0; i < p.nract; ++i) p.st[i] = r.st[i];
    return r;
  };
  if (demandfault(p, names, r.why)) {
    r.status = rcstatus::infeasible;
    return finish();
  }
  nodenetwork net(p, s, interest);
  search bb{net, until, r, false, false, {}, {}, {}, {}, {}, {}};
  double rootbound = 0.0;
  {
    diagnosis d;
    bool ok = net.solve(d);
    ++r.nodes;
    if (!ok) {
      r.status = d.kind == failure::infeasible ? rcstatus::infeasible : rcstatus::unknown;
      r.why = d;
      return finish();
    }
    rootbound = s.npv;
  }
  const std::vector<int> prefer(p.st.begin(), p.st.begin() + p.nract);
  {
    // The heuristic has a tenth of the time; the exact search the rest.
    const clock::time_point share = options.exact ? start + (until - start) / 10 : until;
    std::vector<int> st;
    double npv = 0.0;
    if (resourceheuristic(net, prefer, share, st, npv)) {
      r.heuristic = true;
      r.heuristicnpv = npv;
      bb.take(st, npv);
    }
  }
  bool complete = false;
  if (options.exact && clock::now() < until) {
    // The root once more, as the heuristic has left other relations behind.
    net.added.clear();
    double b = 0.0;
    if (bb.solve(b) && !bb.stopped) {
      if (bb.beats(b)) bb.explore(b);
      complete = !bb.stopped;
    }
  }
  if (complete) {
    r.status = bb.found ? rcstatus::optimal : rcstatus::infeasible;
    r.bound = r.npv;
    if (!bb.found)
      r.why.set(failure::infeasible,
                "no schedule meets the relations, the resources and the deadline");
  } else {
    // What is left unsearched lies below the child taken at each level of
    // the path, or, before the root has a child, below the root.
    r.bound = rootbound;
    if (!bb.levelbound.empty()) {
      r.bound = bb.levelbound[0];
      for (double b : bb.levelbound) r.bound = std::max(r.bound, b);
      if (bb.found) r.bound = std::max(r.bound, r.npv);
      r.bound = std::min(r.bound, rootbound);
    }
    r.status = bb.found ? rcstatus::feasible : rcstatus::unknown;
    if (!bb.found)
      r.why.set(failure::infeasible, "the time limit ended before a schedule was found");
  }
  if (bb.found && r.status != rcstatus::optimal)
    r.gap = (r.bound - r.npv) / std::max(1.0, std::fabs(r.bound));
  return finish();
}

} // namespace quorrel
