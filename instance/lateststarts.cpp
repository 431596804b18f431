#include "instance/lateststarts.h"

#include <deque>
#include <limits>

namespace quorrel {

void lateststarts(const project &p, std::vector<long long> &late) {
  const int n = p.nract, end = n - 1;
  constexpr long long open = std::numeric_limits<long long>::max();
  late.assign(static_cast<std::size_t>(n), open);
  // The arcs into each activity, to walk the lags backwards: S_i <= S_j - lag.
  std::vector<int> first(static_cast<std::size_t>(n) + 1, 0), tail, lag;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k)
      if (p.lag(i)[k] != nolag) ++first[static_cast<std::size_t>(p.suc(i)[k]) + 1];
  for (int j = 0; j < n; ++j)
    first[static_cast<std::size_t>(j) + 1] += first[static_cast<std::size_t>(j)];
  tail.resize(static_cast<std::size_t>(first[static_cast<std::size_t>(n)]));
  lag.resize(tail.size());
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k)
      if (p.lag(i)[k] != nolag) {
        const int at = fill[static_cast<std::size_t>(p.suc(i)[k])]++;
        tail[static_cast<std::size_t>(at)] = i;
        lag[static_cast<std::size_t>(at)] = p.lag(i)[k];
      }
  // Activity 0 starts at 0, the end by the deadline; from there the bounds
  // move backwards along the lags until none lowers another (a schedule
  // exists, so no cycle of lags lowers them for ever).
  std::deque<int> work;
  std::vector<char> queued(static_cast<std::size_t>(n), 0);
  auto lower = [&](int i, long long v) {
    if (v >= late[static_cast<std::size_t>(i)]) return;
    late[static_cast<std::size_t>(i)] = v;
    if (!queued[static_cast<std::size_t>(i)]) {
      queued[static_cast<std::size_t>(i)] = 1;
      work.push_back(i);
    }
  };
  lower(0, 0);
  lower(end, p.deadline);
  while (!work.empty()) {
    const int j = work.front();
    work.pop_front();
    queued[static_cast<std::size_t>(j)] = 0;
    for (int a = first[static_cast<std::size_t>(j)]; a < first[static_cast<std::size_t>(j) + 1];
         ++a)
      lower(tail[static_cast<std::size_t>(a)],
            late[static_cast<std::size_t>(j)] - lag[static_cast<std::size_t>(a)]);
  }
  for (long long &v : late)
    if (v == open) v = nolatest;
}

} // namespace quorrel
