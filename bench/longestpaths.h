// Longest paths over a network in rows: row u holds the arcs first[u] ..
// first[u+1]-1, each to other[a] with weight lag[a], and value[other] is raised
// to value[u] + lag whenever that is larger. The rows are the tails for
// earliest starts; for latest starts the same routine runs on the arcs grouped
// by head.
#pragma once

#include <vector>

// Label correcting with a first-in first-out queue. `value` holds the start
// values: with `allsources` every activity starts the scan (every start value
// counts), otherwise only activity 0 (the others are unreached and hold
// `unreached`). False when a cycle of positive length leaves no longest path.
bool longestpaths(int n, const int *first, const int *other, const int *lag,
                  std::vector<long long> &value, bool allsources);

constexpr long long unreached = -(1LL << 60);
