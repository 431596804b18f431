// The optimiser: the initial tree of tight arcs, the recursive search that
// picks the groups worth delaying, the shift step that delays them, and the
// loop that repeats both until nothing is worth delaying.
#pragma once

#include <climits>

#include "instance/failure.h"
#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

// The farthest a shift may take a start time from 0 either way: far enough
// inside 32 bits that st + dur cannot overflow.
constexpr long long farthest = INT_MAX - 4LL * maxvalue;

// Earliest starts over the normalised lags, the spanning tree of tight arcs
// grown forward from activity 0, then the deadline arc end -> 0 with lag
// -deadline (in the network, not in the tree). False, with the reason in `d`,
// when there is no schedule (a cycle of positive length, or an earliest end
// after the deadline), when some activity cannot be joined to activity 0 by
// tight arcs, or when a tree arc leaves the end activity.
bool buildtree(project &p, searchstate &s, diagnosis &d);

// The network of the solve without a tree: the project's arcs, the end
// activity's row replaced by the deadline arc, and the arcs by head, as
// buildtree leaves them. For a solve that starts from a tree of its own.
void searchnetwork(const project &p, searchstate &s);

// One run of the recursive search on the current schedule and tree: fills
// shiftset with the cut subtrees worth delaying, and the group chains and
// owner with the groups from which shiftstep finds them.
void recursivesearch(const project &p, searchstate &s, double interest);

// Delays each cut subtree by the largest amount the arcs leaving the remaining
// set allow and swaps the limiting arc into the tree for its cut arc. False
// (unbounded) when no arc at all limits a subtree.
bool shiftstep(project &p, searchstate &s, diagnosis &d);

// resetsearch, buildtree, then search runs and shift steps until a run finds
// nothing to delay; sets nriter and npv. False when buildtree or shiftstep
// found the instance unsolvable. It allocates nothing: the caller has made
// room for the network with s.fitarcs(p.nrarcs()).
bool solve(project &p, searchstate &s, double interest, diagnosis &d);

// Sum over i = nract-1 down to 1 of cf[i] * exp(-interest * (st[i] + dur[i])),
// then the term of activity 0 when its cash flow is not 0.
double evaluatenpv(const project &p, double interest);

} // namespace quorrel
