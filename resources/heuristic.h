// The heuristic for a first schedule that meets the resources, and for
// projects too large to prove:
//
// 1. A serial schedule-generation scheme over time windows: the activities
//    in the order of a priority list, each at the resource-feasible time in
//    its window nearest to its start in the optimum without resources (which
//    puts the positive cash flows early and the negative ones late), later
//    first; fixing a start narrows the windows of the others along the
//    relations. When an activity's window holds no time that fits, the fixed
//    activities whose maximal lags close the window start later in the next
//    pass; when only the deadline closes it, the activity goes to the front
//    of the list. The lists: by the start and by the finish in the optimum
//    without resources, by the latest start (each activity as early as it
//    fits), then 40 drawn at random around them with a fixed seed.
// 2. The order the schedule induces: for each pair of activities that share a
//    resource and do not overlap, the one that ends first precedes the other.
//    Solving the project with these relations, without resources, gives a
//    schedule at least as good that still meets every capacity: activities
//    that run together in it overlapped pairwise before, and intervals that
//    overlap pairwise all share a time, at which they fitted.
// 3. Moves of one activity at a time to the best time of its window that the
//    others leave free (a positive cash flow earlier, a negative one later),
//    each round followed by step 2 again, while the NPV rises.
#pragma once

#include <chrono>
#include <vector>

#include "resources/network.h"

namespace quorrel {

// The best schedule found into `best` and its NPV into `npv`, from the
// optimum without resources `prefer` (p holds the project's own network);
// false when none was found before `until`. Deterministic.
bool resourceheuristic(nodenetwork &net, const std::vector<int> &prefer,
                       std::chrono::steady_clock::time_point until, std::vector<int> &best,
                       double &npv);

// Step 2 alone on a schedule that meets the resources: `st` and `npv` become
// the better schedule and its NPV. False (st unchanged) when it is no better.
bool improvebyorder(nodenetwork &net, std::vector<int> &st, double &npv);

} // namespace quorrel
