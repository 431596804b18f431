// Solving again after a change, from where the last optimal solve ended.
//
// A branch-and-bound adds a relation at every node and removes it when it
// backtracks; a Lagrangian or heuristic loop changes cash flows; a what-if
// changes the deadline or the rate. warmsolve takes the project tables as a
// cold solve takes them (prepared anew after the change) and starts from the
// last optimum kept in `warmstart`: it repairs the schedule, repairs the tree
// of tight arcs and then improves in both directions, delays and advances,
// until the conditions of the certificate hold. Where that is not sound it
// solves cold (warmsolve.cpp says which changes do what). Either way the
// status and the failure are those of the cold solve, and so is the NPV (to
// rounding, see warmsolve.cpp); the iteration count is its own.
//
//   have, nract            a last optimum is kept, of this many activities
//   lastst, lasttail, lasthead, nrlast   its schedule and its tree arcs
//   lastarc, lastarcs      the tree arcs as arc numbers, when a warm solve left them
//   netfirst, nethead, netlag            its network (the project's rows)
//   insearch               the search's tables hold that network
//   checked, es            the cold solve's start (buildtree) is known to succeed
//             on that network, whose earliest starts (the lags normalised) are es
//   esnew     those of the network being solved
//   warm                   the last solve started from the last optimum
//
// Working tables, all by activity, sized at construction:
//   entry     st as the caller left it, for a cold solve
//   tarc      the tree as arc numbers of the search's network
//   par, pararc, slot, up  the tree rooted at activity 0: parent, the tree arc
//             to it and its place in tarc, and whether it leaves the activity
//   order     the activities in breadth-first order from activity 0
//   adjfirst, adj, adjslot the tree's neighbours of each activity
//   dcf, disc, dcfat, dcfcf, dcfknown, dcfrate  the marginal value of a delay and
//             the discount factor, and the st+dur, cash flow and rate they are for
//   sum, mag  dcf sums of the groups and the sums of their magnitudes
//   gnext, glast           each group as a chain from its head
//   cuts, cutof            the groups cut off in a run, and each member's group
//   limit, limarc, heap, heappos        the shift: least slack of each group
//   uf, mark, queue, inqueue, stamp, best  components, relaxations, row diffs
//   rows, nrrows, rowchanged  the rows of the network that differ from the kept one
#pragma once

#include <vector>

#include "instance/failure.h"
#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

struct warmstart {
  explicit warmstart(int capacity = 1000);

  bool have = false;
  int nract = 0;
  std::vector<int> lastst, lasttail, lasthead, lastarc;
  int nrlast = 0;
  bool lastarcs = false;

  std::vector<int> netfirst, nethead, netlag;
  bool insearch = false;
  bool checked = false;
  std::vector<int> es, esnew;

  bool warm = false;

  // Room for a network of `arcs` arcs; only grows.
  void fitarcs(int arcs);

  std::vector<int> entry, tarc, par, pararc, slot, order, adjfirst, adj, adjslot;
  std::vector<char> up, dcfknown, inqueue;
  std::vector<double> dcf, disc, dcfcf, sum, mag;
  std::vector<int> dcfat;
  double dcfrate = 0.0;
  std::vector<int> gnext, glast, cuts, cutof, limarc, heap, heappos;
  std::vector<long long> limit;
  std::vector<int> uf, mark, queue, stamp, best, rows;
  int nrrows = 0;
  std::vector<char> rowchanged;
};

// Solves p as solve() does (same status, failure and NPV), starting from the
// last optimum in `w` where that is sound, and keeps the new optimum in `w`.
// Nothing is allocated: s.fitarcs and w.fitarcs have made room for the network.
bool warmsolve(project &p, searchstate &s, warmstart &w, double interest, diagnosis &d);

// solve(), keeping its optimum in `w` for the next warmsolve.
bool coldsolve(project &p, searchstate &s, warmstart &w, double interest, diagnosis &d);

} // namespace quorrel
