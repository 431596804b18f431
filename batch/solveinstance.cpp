/*
 * Runs the search, then reports either the diagnosis of a failure or the solution, taking cputime
 * first so that reporting is not timed.
 */
#include "batch/solveinstance.h"

#include "batch/readinstance.h"
#include "batch/reports.h"
#include "search/search.h"

namespace quorrel {

bool solveinstance(run &r, project &p, searchstate &s) {
  diagnosis d;
  if (!solve(p, s, r.interest, d)) {
    reportreason(r, d.reason);
    reporterror(r, d.kind);
    return false;
  }
  r.cputime = static_cast<float>(static_cast<double>(clockms() - r.starttime) / 1000.0);
  reportsolution(r, s);
  return true;
}

} // namespace quorrel
