// The latest starts of a prepared instance: for each activity the latest time
// at which it can start in a schedule that keeps every lag, starts activity 0
// at 0 and the end activity by the deadline. With the earliest starts they
// bound the time window of each activity; its width is the activity's total
// float, and an activity without float is critical.
#pragma once

#include <limits>
#include <vector>

#include "instance/project.h"

namespace quorrel {

// An activity that nothing holds back from above (no chain of lags leads
// from it to the end or to activity 0) has no latest start.
constexpr long long nolatest = std::numeric_limits<long long>::min();

// Fills `late` with the latest start of every activity, or nolatest. The lags
// are those of `p` (normalised, as the search takes them) and the deadline
// p.deadline; the instance must have a schedule.
void lateststarts(const project &p, std::vector<long long> &late);

} // namespace quorrel
