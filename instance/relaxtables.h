// The working tables of the earliest starts (instance/earlystarts.cpp). Those
// by activity are sized for a capacity of activities at construction, rowarcs
// by arc with each network the project settles. What the last relaxation
// leaves in them, the origins and the saved start, stays for markorigin.
//
//   pred      the tail of the arc that last raised each value
//   order, pos                  the rows in scan order, and each row's position
//   saved     the start values, for a second scan from the same start
//   stack, next                 the depth-first search of depthorder
//   num, low, calls, onstack, finished, compend   the search for the strongly
//             connected components: each component's positions lo..compend[lo]-1
//   origin    which chains of lags give each value: 1 one from activity 0,
//             2 one from another activity's start value, 3 both
//   exact     st of the depth-first scan, when markorigin needs its links
//   now, later                  rows to scan in this pass and in the next
//   ps, porigin                 st and origin by position, while relaxcomponents runs
//   rowfirst, rowout, rowarcs   the arcs by position of the tail, in the scan order of
//             each row (last entry first): row q holds rowarcs[rowfirst[q]..rowfirst[q+1]),
//             those from rowout[q] on run to a later component; heads as positions;
//             rowsrc the arc each one copies
//   rowsmade, rowsfor           order, pos, compend and the rows by position are those of
//             the project's network of rowsfor activities: the arcs alone decide them, so
//             a relaxation of the same network (the tree's, after the reader's) takes
//             only the lags again; settlenetwork and depthorder clear it
//   linked    pred holds the links of the depth-first scan
#pragma once

#include <cstddef>
#include <vector>

#include "instance/worklist.h"

namespace quorrel {

struct relaxtables {
  explicit relaxtables(int capacity)
      : pred(static_cast<std::size_t>(capacity) + 2), order(pred.size()), pos(pred.size()),
        saved(pred.size()), stack(pred.size()), next(pred.size()), num(pred.size()),
        low(pred.size()), calls(pred.size()), finished(pred.size()), compend(pred.size()),
        exact(pred.size()), ps(pred.size()), rowfirst(pred.size()), rowout(pred.size()),
        onstack(pred.size()), origin(pred.size()), porigin(pred.size()),
        now(static_cast<std::size_t>(capacity) / 64 + 2), later(now.size()) {}

  struct posarc {
    int head, lag;
  };
  std::vector<int> pred, order, pos, saved, stack, next, num, low, calls, finished, compend, exact;
  std::vector<int> ps, rowfirst, rowout, rowsrc;
  std::vector<char> onstack, origin, porigin;
  std::vector<bits64> now, later;
  std::vector<posarc> rowarcs; // with rowsrc grown with the largest network, as the project's arcs
  bool rowsmade = false;
  int rowsfor = 0;
  bool linked = false;
};

} // namespace quorrel
