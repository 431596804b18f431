#include "instance/earlystarts.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <cstring>
#include <vector>

namespace {

// Names the activities of a positive cycle found in the predecessor links of
// the relaxation (file numbers, which are the indices plus one).
void namecycle(const project &p, const std::vector<int> &pred, int from, diagnosis &d) {
  std::vector<int> seen(p.nract, 0);
  int v = from;
  for (int step = 0; step < p.nract && v >= 0 && !seen[v]; ++step) {
    seen[v] = 1;
    v = pred[v];
  }
  if (v < 0 || !seen[v]) {
    d.set(infeasible, "a cycle of positive length runs through activity %d", from + 1);
    return;
  }
  // v lies on a cycle of predecessor links; list it in arc direction.
  std::vector<int> cycle{v};
  for (int u = pred[v]; u != v; u = pred[u]) cycle.push_back(u);
  char text[200] = {};
  std::size_t used = 0;
  for (std::size_t k = cycle.size(); k-- > 0 && used + 16 < sizeof text;)
    used += std::snprintf(text + used, sizeof text - used, "%d -> ", cycle[k] + 1);
  std::snprintf(text + used, sizeof text - used, "%d", cycle.back() + 1);
  d.set(infeasible, "a cycle of positive length: %s", text);
}

} // namespace

bool relaxstarts(project &p, diagnosis &d) {
  // Full passes until one changes nothing: rows in increasing index, each row
  // from its last entry to its first, a new start time used at once. Without a
  // cycle of positive length every value is final after nract-1 passes, so a
  // change in pass nract proves such a cycle; so does a value above the
  // longest simple chain of lags, which also keeps the sums inside 32 bits.
  //
  // A row whose start time did not change since the row was last scanned
  // cannot improve anything, so a pass scans only the rows that changed: those
  // that changed behind the scan wait for the next pass, those ahead of it are
  // scanned in this one. Every improvement, its order and the pass it falls in
  // are those of the full passes, and so is a reported cycle.
  const int n = p.nract;
  const int words = (n + 63) >> 6;
  static std::vector<int> pred;
  static std::vector<std::uint64_t> nowbuf, nextbuf;
  if (pred.size() < static_cast<std::size_t>(p.maxact + 1)) { // once per capacity
    pred.resize(p.maxact + 1);
    nowbuf.resize(p.maxact / 64 + 2);
    nextbuf.resize(p.maxact / 64 + 2);
  }
  std::uint64_t *now = nowbuf.data(), *next = nextbuf.data();
  for (int i = 0; i < n; ++i) pred[i] = -1;
  for (int w = 0; w < words; ++w) {
    int left = n - 64 * w;
    now[w] = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    next[w] = 0;
  }
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  for (int pass = 1;; ++pass) {
    int changed = -1;
    for (int w = 0; w < words; ++w) {
      while (now[w] != 0) { // rows that change ahead of the scan join this word or a later one
        int i = 64 * w + __builtin_ctzll(now[w]);
        now[w] &= now[w] - 1;
        const int *row = p.suc(i);
        for (int k = p.nrsuc[i] - 1; k >= 0; --k) {
          int j = row[k];
          long long c = static_cast<long long>(p.st[i]) + p.dist(i, j);
          if (c > p.st[j]) {
            pred[j] = i;
            if (c > highest) {
              namecycle(p, pred, j, d);
              return false;
            }
            p.st[j] = static_cast<int>(c);
            changed = j;
            std::uint64_t *to = j > i ? now : next;
            to[j >> 6] |= std::uint64_t{1} << (j & 63);
          }
        }
      }
    }
    if (changed < 0) return true;
    if (pass >= n) {
      namecycle(p, pred, changed, d);
      return false;
    }
    std::swap(now, next);
  }
}

bool earlystarts(project &p, diagnosis &d) {
  for (int i = 0; i < p.nract; ++i) p.st[i] = nostart;
  p.st[0] = 0;
  return relaxstarts(p, d);
}

void normlags(project &p) {
  int end = p.nract - 1;
  for (int a = end; a >= 1; --a)
    if (p.dist(0, a) < 0) p.dist(0, a) = 0;
  for (int a = end - 1; a >= 0; --a)
    if (p.dist(a, end) < p.dur[a]) p.dist(a, end) = p.dur[a];
}
