#include "instance/earlystarts.h"

#include <cstdio>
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
  // Full passes until one changes nothing. Without a cycle of positive length
  // every value is final after nract-1 passes, so a change in pass nract
  // proves such a cycle; so does a value above the longest simple chain of
  // lags, which also keeps the sums inside 32 bits.
  std::vector<int> pred(p.nract, -1);
  const long long highest = static_cast<long long>(p.nract) * 3 * maxvalue;
  for (int pass = 1;; ++pass) {
    int changed = -1;
    for (int i = 0; i < p.nract; ++i) {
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
        }
      }
    }
    if (changed < 0) return true;
    if (pass >= p.nract) {
      namecycle(p, pred, changed, d);
      return false;
    }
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
