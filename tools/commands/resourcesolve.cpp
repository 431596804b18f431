/*
 * Runs the resource search on one loaded instance and copies its figures into the report row. The
 * reason text grows by "; " from the search's diagnosis, its note and any resources left out, and
 * a failed check then replaces it.
 */
#include "tools/commands/resourcesolve.h"

#include "resources/profile.h"
#include "resources/solveresources.h"

namespace quorrel {

bool resourcesolve(project &p, searchstate &s, const instancesetup &u, double seconds, bool verify,
                   solveresult &r) {
  rcoptions o;
  o.seconds = seconds;
  rcresult x = solveresources(p, s, u.interest, u.info.resources, o);
  r.resources = true;
  r.status = statusname(x.status);
  // Start times decide this, not the status, so a schedule not proven optimal still counts.
  r.solved = !x.st.empty();
  r.npv = x.npv;
  r.bound = x.bound;
  r.gap = x.gap;
  r.nodes = x.nodes;
  r.heuristic = x.heuristic;
  r.heuristicnpv = x.heuristicnpv;
  r.seconds = x.seconds;
  diagnosis why = x.why; // a project file's activities by their ids
  nameactivities(u.info, why);
  r.reason = why.reason;
  if (!x.note.empty()) r.reason = r.reason.empty() ? x.note : r.reason + "; " + x.note;
  if (p.nrres > p.nrren) {
    // With nrres 5 and nrren 3, the reason says 2 were left out.
    const int left = p.nrres - p.nrren;
    const std::string n = left == 1
                              ? "1 resource that is not renewable is"
                              : std::to_string(left) + " resources that are not renewable are";
    r.reason = r.reason.empty() ? n + " left out" : r.reason + "; " + n + " left out";
  }
  if (!r.solved) return false;
  if (verify) {
    diagnosis fault;
    const bool holds = checkschedule(p, p.st.data(), fault);
    r.certificate = holds ? solveresult::passed : solveresult::failed;
    if (!holds) {
      nameactivities(u.info, fault);
      // r.solved stays true here, so loadandsolve still lets the schedule rows and chart be made.
      r.reason = std::string("check: ") + fault.reason;
      return false;
    }
  }
  return true;
}

} // namespace quorrel
