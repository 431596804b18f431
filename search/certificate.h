// A certificate of optimality for a solved instance.
//
// With x_i = exp(-interest * st_i) the problem is a linear program, and a
// spanning tree of tight arcs is a basis of it. The schedule is optimal when
// every listed arc holds (the deadline arc included), every tree arc is tight,
// the tree spans all activities, and for every tree arc the side away from
// activity 0 loses by a delay when the arc enters it (dcf sum <= 0) and loses by
// an advance when the arc leaves it (dcf sum >= 0).
#pragma once

#include <cstddef>

#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

// True when the schedule st and the tree of `s` pass all checks; otherwise
// `why` (of `size` bytes) names the first check that fails.
bool certify(const project &p, const searchstate &s, double interest, char *why, std::size_t size);

} // namespace quorrel
