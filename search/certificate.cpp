#include "search/certificate.h"

#include <cmath>
#include <cstdio>
#include <vector>

bool certify(const project &p, const searchstate &s, double interest, char *why, std::size_t size) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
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

  // Tree arcs: tight, consistent in both tables, n-1 of them, spanning.
  std::vector<std::vector<int>> around(n);
  int arcs = 0;
  for (int i = 0; i < n; ++i) {
    int bad = -1;
    setwalk(s.treesuc(i), nullptr, nrbin, [&](int j) {
      long long lag = 0;
      if (j >= n || !settest(s.treepred(j), i) || !lagof(i, j, lag) ||
          static_cast<long long>(p.st[i]) + lag != p.st[j]) {
        bad = j;
        return false;
      }
      ++arcs;
      around[i].push_back(j);
      around[j].push_back(i);
      return true;
    });
    if (bad >= 0) return fail("tree arc %d -> %d is not tight or not recorded twice", i, bad);
  }
  if (arcs != n - 1) return fail("the tree has %d arcs for %d activities", arcs, n);

  // Root the tree at activity 0; order lists parents before children.
  std::vector<int> parent(n, -2), order;
  order.reserve(n);
  parent[0] = -1;
  order.push_back(0);
  for (std::size_t k = 0; k < order.size(); ++k)
    for (int v : around[order[k]])
      if (parent[v] == -2) {
        parent[v] = order[k];
        order.push_back(v);
      }
  if (static_cast<int>(order.size()) != n) {
    for (int v = 0; v < n; ++v)
      if (parent[v] == -2) return fail("activity %d of %d is not in the tree", v, n);
  }

  // dcf sums of each side away from activity 0, with the size of their terms.
  std::vector<double> sum(n), size_(n);
  for (int i = 0; i < n; ++i) {
    double a = -interest * p.cf[i];
    double b = -interest * static_cast<double>(p.st[i] + p.dur[i]);
    sum[i] = std::exp(b) * a;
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
    bool enters = settest(s.treesuc(u), v); // tree arc u -> v enters the side of v
    if (!std::isfinite(sum[v]))
      return fail("the dcf sum beyond tree arc %d -> %d is not finite", u, v);
    if (enters && sum[v] > tolerance)
      return fail("delaying the side of tree arc %d -> %d would pay", u, v);
    if (!enters && sum[v] < -tolerance)
      return fail("advancing the side of tree arc %d -> %d would pay", v, u);
  }
  return true;
}
