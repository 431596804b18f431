#include "bench/longestpaths.h"

bool longestpaths(int n, const int *first, const int *other, const int *lag,
                  std::vector<long long> &value, bool allsources) {
  // Without a cycle of positive length the queue works in rounds, each of
  // which settles every longest path of one more arc, so no activity joins it
  // more than n times; and no value lies above the sum of every positive lag.
  long long highest = 0;
  for (int a = 0; a < first[n]; ++a)
    if (lag[a] > 0) highest += lag[a];
  highest += 1000000;
  std::vector<int> queue(n + 1), joined(n, 0);
  std::vector<char> queued(n, 0);
  int head = 0, tail = 0;
  auto push = [&](int u) {
    queued[u] = 1;
    queue[tail] = u;
    tail = tail == n ? 0 : tail + 1;
  };
  if (allsources)
    for (int u = 0; u < n; ++u) push(u);
  else push(0);
  while (head != tail) {
    int u = queue[head];
    head = head == n ? 0 : head + 1;
    queued[u] = 0;
    const long long base = value[u];
    for (int a = first[u]; a < first[u + 1]; ++a) {
      int v = other[a];
      long long c = base + lag[a];
      if (c <= value[v]) continue;
      if (c > highest) return false;
      value[v] = c;
      if (queued[v]) continue;
      if (++joined[v] > n) return false;
      push(v);
    }
  }
  return true;
}
