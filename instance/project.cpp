#include "instance/project.h"

#include <algorithm>

namespace quorrel {

project::project(int capacity)
    : maxact(capacity), dur(capacity + 1), st(capacity + 1), cf(capacity + 1),
      arcfirst(capacity + 2, 0), relax(capacity), cursor(capacity + 1), seen(capacity + 1),
      best(capacity + 1), listed(capacity + 1) {}

int project::dist(int i, int j) const {
  if (i < 0 || i >= nract) return i == j ? 0 : nolag; // outside the instance: no lag known
  for (int k = 0; k < nrsuc(i); ++k)
    if (suc(i)[k] == j) return lag(i)[k];
  auto at = std::lower_bound(unlisted.begin(), unlisted.end(), pairlag{i, j, 0},
                             [](const pairlag &a, const pairlag &b) {
                               return a.tail < b.tail || (a.tail == b.tail && a.head < b.head);
                             });
  if (at != unlisted.end() && at->tail == i && at->head == j) return at->value;
  return i == j ? 0 : nolag;
}

void project::startnetwork() {
  newtail.clear();
  newhead.clear();
  newlags.clear();
}

void project::insertarc(int i, int at, int j, int value) {
  archead.insert(archead.begin() + at, j);
  arclag.insert(arclag.begin() + at, value);
  for (int k = i + 1; k <= nract; ++k) ++arcfirst[k];
  relax.rowarcs.resize(archead.size());
  relax.rowsrc.resize(archead.size());
  relax.rowsmade = false;
}

void project::removearc(int a) {
  archead.erase(archead.begin() + a);
  arclag.erase(arclag.begin() + a);
  for (int k = nract; k > 0 && arcfirst[k] > a; --k) --arcfirst[k];
  relax.rowarcs.resize(archead.size());
  relax.rowsrc.resize(archead.size());
  relax.rowsmade = false;
}

void project::settlenetwork() {
  const int n = nract;
  const int m = static_cast<int>(newtail.size());
  // The rows: a stable counting sort of the arcs by tail keeps list order.
  for (int i = 0; i <= n; ++i) arcfirst[i] = 0;
  for (int a = 0; a < m; ++a) ++arcfirst[newtail[a] + 1];
  for (int i = 0; i < n; ++i) arcfirst[i + 1] += arcfirst[i];
  archead.resize(static_cast<std::size_t>(m));
  arclag.resize(static_cast<std::size_t>(m));
  relax.rowarcs.resize(static_cast<std::size_t>(m)); // the relaxation's copy, by position
  relax.rowsrc.resize(static_cast<std::size_t>(m));
  relax.rowsmade = false;
  for (int i = 0; i < n; ++i) cursor[i] = arcfirst[i];
  for (int a = 0; a < m; ++a) archead[cursor[newtail[a]]++] = newhead[a];

  // The lags, row by row: the strongest value given each head of the row,
  // then the arcs of the row, then the pairs of the row that no arc names.
  // A pair without any value has nolag, the diagonal 0, as a start.
  const int nl = static_cast<int>(newlags.size());
  lagorder.resize(static_cast<std::size_t>(nl));
  for (int i = 0; i <= n; ++i) cursor[i] = 0;
  for (const pairlag &l : newlags) ++cursor[l.tail];
  for (int i = 0, sum = 0; i < n; ++i) {
    int c = cursor[i];
    cursor[i] = sum;
    sum += c;
  }
  for (int k = 0; k < nl; ++k) lagorder[cursor[newlags[k].tail]++] = k;
  for (int h = 0; h < n; ++h) seen[h] = listed[h] = -1;
  unlisted.clear();
  for (int i = 0, k = 0; i < n; ++i) {
    const int from = k; // the lags of row i are lagorder[from..cursor[i])
    for (; k < cursor[i]; ++k) {
      const pairlag &l = newlags[lagorder[k]];
      if (seen[l.head] != i) {
        seen[l.head] = i;
        best[l.head] = std::max(l.head == i ? 0 : nolag, l.value);
      } else {
        best[l.head] = std::max(best[l.head], l.value);
      }
    }
    for (int a = arcfirst[i]; a < arcfirst[i + 1]; ++a) {
      int h = archead[a];
      arclag[a] = seen[h] == i ? best[h] : h == i ? 0 : nolag;
      listed[h] = i;
    }
    const std::size_t strays = unlisted.size();
    for (int q = from; q < k; ++q) {
      int h = newlags[lagorder[q]].head;
      if (listed[h] == i) continue;
      listed[h] = i; // once per pair
      unlisted.push_back({i, h, best[h]});
    }
    std::sort(unlisted.begin() + static_cast<std::ptrdiff_t>(strays), unlisted.end(),
              [](const pairlag &a, const pairlag &b) { return a.head < b.head; });
  }
}

} // namespace quorrel
