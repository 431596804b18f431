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
  // Tree arcs: tight, n-1 of them, spanning; taken by tail, heads in
  // decreasing order, the order in which the sums below meet them.
  std::vector<std::pair<int, int>> tree;
  for (int t = 0; t < s.nrtree; ++t)
    if (s.tdead[t] == 0) tree.push_back({s.ttail[t], s.thead[t]});
  std::sort(tree.begin(), tree.end(), [](const auto &a, const auto &b) {
    return a.first < b.first || (a.first == b.first && a.second > b.second);
  });
  // The lag of a tree arc i -> j is that of the first arc of row i to j (a
  // pair listed twice has one lag): row i is read once for all its tree arcs,
  // from its last entry to its first so that the first arc to each head stays.
  std::vector<long long> lagto(n);
  std::vector<int> rowof(n, -1);
  for (std::size_t k = 0; k < tree.size();) {
    const int i = tree[k].first;
    if (i >= 0 && i < n)
      for (int a = s.arcfirst[i + 1] - 1; a >= s.arcfirst[i]; --a) {
        rowof[s.archead[a]] = i;
        lagto[s.archead[a]] = s.arclag[a];
      }
    for (; k < tree.size() && tree[k].first == i; ++k) {
      const int j = tree[k].second;
      if (i >= n || j >= n || rowof[j] != i ||
          static_cast<long long>(p.st[i]) + lagto[j] != p.st[j])
        return fail("tree arc %d -> %d is not tight or not recorded twice", i, j);
    }
  }
  const int arcs = static_cast<int>(tree.size());
  if (arcs != n - 1) return fail("the tree has %d arcs for %d activities", arcs, n);
  // The neighbours of each activity in the order of the sorted tree arcs: j
  // as j+1 by an arc out, -(j+1) by an arc in.
  std::vector<int> first(n + 1, 0), around(2 * static_cast<std::size_t>(arcs));
  for (auto [i, j] : tree) {
    ++first[i + 1];
    ++first[j + 1];
  }
  for (int v = 0; v < n; ++v) first[v + 1] += first[v];
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (auto [i, j] : tree) {
    around[fill[i]++] = j + 1;
    around[fill[j]++] = -(i + 1);
  }

  // Root the tree at activity 0; order lists parents before children.
  std::vector<int> parent(n, -2), order(n, 0);
  std::vector<char> entering(n, 0); // the tree arc from the parent enters the activity
  parent[0] = -1;
  int placed = 1; // order[0] is activity 0
  for (int k = 0; k < placed; ++k)
    for (int x = first[order[k]]; x < first[order[k] + 1]; ++x) {
      int e = around[x];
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
