#include "search/certificate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "search/discount.h"

namespace quorrel {

bool certify(const project &p, const searchstate &s, double interest, char *why, std::size_t size) {
  const int n = p.nract;
  auto fail = [&](const char *fmt, int a, int b) {
    std::snprintf(why, size, fmt, a, b);
    return false;
  };

  // The network of the solve: the search's arc tables, the deadline arc in
  // place of the end activity's row.
  for (int i = 0; i < n; ++i)
    for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a) {
      int j = s.archead[a];
      if (static_cast<long long>(p.st[j]) < static_cast<long long>(p.st[i]) + s.arclag[a])
        return fail("the lag of arc %d -> %d is broken", i, j);
    }
  // The lag of a tree arc i -> j: that of the first arc of row i to j (a pair
  // listed twice has one lag), or none.
  auto lagof = [&](int i, int j, long long &lag) {
    for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a)
      if (s.archead[a] == j) {
        lag = s.arclag[a];
        return true;
      }
    return false;
  };

  // Tree arcs: tight, n-1 of them, spanning; taken by tail, heads in
  // decreasing order, the order in which the sums below meet them.
  std::vector<std::pair<int, int>> tree;
  for (int t = 0; t < s.nrtree; ++t)
    if (s.tdead[t] == 0) tree.push_back({s.ttail[t], s.thead[t]});
  std::sort(tree.begin(), tree.end(), [](const auto &a, const auto &b) {
    return a.first < b.first || (a.first == b.first && a.second > b.second);
  });
  std::vector<std::vector<int>> around(n); // a neighbour j as j+1 by an arc out, -(j+1) in
  int arcs = 0;
  for (auto [i, j] : tree) {
    long long lag = 0;
    if (i >= n || j >= n || !lagof(i, j, lag) || static_cast<long long>(p.st[i]) + lag != p.st[j])
      return fail("tree arc %d -> %d is not tight or not recorded twice", i, j);
    ++arcs;
    around[i].push_back(j + 1);
    around[j].push_back(-(i + 1));
  }
  if (arcs != n - 1) return fail("the tree has %d arcs for %d activities", arcs, n);

  // Root the tree at activity 0; order lists parents before children.
  std::vector<int> parent(n, -2), order(n, 0);
  std::vector<char> entering(n, 0); // the tree arc from the parent enters the activity
  parent[0] = -1;
  int placed = 1; // order[0] is activity 0
  for (int k = 0; k < placed; ++k)
    for (int e : around[order[k]]) {
      int v = e > 0 ? e - 1 : -e - 1;
      if (parent[v] == -2) {
        parent[v] = order[k];
        entering[v] = e > 0;
        order[placed++] = v;
      }
    }
  if (placed != n) {
    for (int v = 0; v < n; ++v)
      if (parent[v] == -2) return fail("activity %d of %d is not in the tree", v, n);
  }

  // dcf sums of each side away from activity 0, with the size of their terms.
  std::vector<double> sum(n), size_(n);
  for (int i = 0; i < n; ++i) {
    sum[i] = -interest * p.cf[i] * discount(interest, p.st[i] + p.dur[i]);
    size_[i] = std::fabs(sum[i]);
  }
  for (int k = n - 1; k >= 1; --k) {
    int v = order[k];
    sum[parent[v]] += sum[v];
    size_[parent[v]] += size_[v];
  }
  for (int k = 1; k < n; ++k) {
    int v = order[k], u = parent[v];
    double tolerance = 1e-9 * size_[v] + 1e-300;
    bool enters = entering[v] != 0; // tree arc u -> v enters the side of v
    if (!std::isfinite(sum[v]))
      return fail("the dcf sum beyond tree arc %d -> %d is not finite", u, v);
    if (enters && sum[v] > tolerance)
      return fail("delaying the side of tree arc %d -> %d would pay", u, v);
    if (!enters && sum[v] < -tolerance)
      return fail("advancing the side of tree arc %d -> %d would pay", v, u);
  }
  return true;
}

} // namespace quorrel
