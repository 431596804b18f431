// The largest NPV of a project whose activities share renewable resources of
// limited capacity: the heuristic for a first schedule, then an exact
// depth-first branch-and-bound whose bound at each node is the optimum
// without resources of the project with the node's added relations.
#pragma once

#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

enum class rcstatus {
  optimal,    // proven best
  feasible,   // a schedule meets everything, not proven best within the limit
  infeasible, // proven: no schedule meets the relations, the resources and the deadline
  unknown,    // the limit ended with neither
};

// "optimal", "feasible", "infeasible", "unknown".
const char *statusname(rcstatus s);

struct rcoptions {
  double seconds = 10.0; // the time limit of the whole solve
  bool exact = true;     // false: the heuristic alone
};

struct rcresult {
  rcstatus status = rcstatus::unknown;
  double npv = 0.0;    // of the best schedule found
  double bound = 0.0;  // a proven upper bound of the NPV
  double gap = 0.0;    // (bound - npv) / max(1, |bound|); 0 when optimal
  long long nodes = 0; // projects solved without resources, the root's included
  double seconds = 0.0;
  std::vector<int> st;    // the best schedule, one start per activity; empty when none
  diagnosis why;          // why infeasible or unknown (kind infeasible); empty otherwise
  std::string note;       // what the input has that does not stop the solve
  bool heuristic = false; // the heuristic found a schedule, of NPV:
  double heuristicnpv = 0.0;
};

// `p` loaded and prepared as for a solve without resources (lags normalised,
// deadline set); `names` the resource ids of a project file or empty. On
// return the project's network is as it was, and st holds the best schedule
// when one was found. Deterministic: the same project and options give the
// same result and node count, unless the time limit ends the search.
rcresult solveresources(project &p, searchstate &s, double interest,
                        const std::vector<std::string> &names, const rcoptions &options);

} // namespace quorrel
