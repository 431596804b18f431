// The project of a node of the search with resources: the project's own
// network as prepared for its solve, and the relations that the search has
// added to it, solved without resources for the node's best schedule.
#pragma once

#include <vector>

#include "instance/failure.h"
#include "instance/project.h"
#include "search/searchstate.h"
#include "search/warmsolve.h"

namespace quorrel {

// st[head] >= st[tail] + lag.
struct addedlag {
  int tail, head, lag;
};

struct nodenetwork {
  nodenetwork(project &p, searchstate &s, double interest);
  // The project's network back as it was when this was made.
  ~nodenetwork();
  nodenetwork(const nodenetwork &) = delete;
  nodenetwork &operator=(const nodenetwork &) = delete;

  project &p;
  searchstate &s;
  double interest;
  std::vector<addedlag> added; // a stack: the search pushes and pops

  // The project's arcs with the added lags, solved without resources: true
  // with the node's best schedule in p.st and its NPV in s.npv, false (the
  // reason in `d`) when no schedule meets them and the deadline. A warm solve
  // from the last optimum: the nodes solved one after the other differ by a
  // relation or a few, pushed or popped.
  bool solve(diagnosis &d);
  // Only the project's own arcs again.
  void restore();

private:
  void build(bool withadded);
  std::vector<addedlag> own; // the listed arcs as prepared, row by row in list order
  std::vector<project::pairlag> unlisted;
  warmstart warm;
};

} // namespace quorrel
