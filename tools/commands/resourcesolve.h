// solve --resources: the search with resources for one loaded instance, into
// the row that `solve` reports.
#pragma once

#include "formats/loadinstance.h"
#include "instance/project.h"
#include "search/searchstate.h"
#include "tools/reports/solvereport.h"

namespace quorrel {

// Solves `p` (loaded and prepared by loadinstance) with its resources within
// `seconds`; fills the status, npv, bound, gap, nodes and seconds of `r` and,
// with `verify`, the check of the schedule found; the reason names a project
// file's activities by their ids. p.st holds that schedule.
// False when no schedule was found or the check fails.
bool resourcesolve(project &p, searchstate &s, const instancesetup &u, double seconds, bool verify,
                   solveresult &r);

} // namespace quorrel
