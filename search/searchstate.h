// The search state: the tree of tight arcs, the network of the solve, and the
// working tables of the routines that build and change them. Every table is
// sized by activity or by arc, none by pairs of activities: sets of activities
// are bit sets of nrbin words (shiftset), lists, or one flag per activity.
//
//   maxbin    most words a set may need at this capacity
//   nrbin     words a set of the current instance uses
//   nriter    search runs of the current instance, the last (empty) one included
//   npv       net present value of the final schedule
//   warm      st as resetsearch found it, from which buildtree may start
//
// The tree of tight arcs (built by buildtree, changed by shiftstep):
//   ttail, thead, tdead, nrtree  tree arc t is ttail[t] -> thead[t]; the arcs
//             that the shift steps removed stay marked dead until a search run
//             drops them, when the list is hung from activity 0 afresh or would
//             not hold the next shift step's arcs
//
// The network of the solve (built by buildtree): the project's arcs, the
// deadline arc in place of the end activity's row. There is no fixed limit of
// arcs, so fitarcs sizes the tables by arc once an instance has been read,
// before its solve:
//   arcfirst, archead, arclag   row i in list order: arcs arcfirst[i]..
//             arcfirst[i+1]-1, head and lag; rows in index order, so a higher arc
//             number means a higher tail or, for the same tail, an entry later
//             in its list
//   arctail   tail of each arc
//   predfirst, predarc          the same arcs grouped by head (arc numbers)
//   predat    cursor per head while predarc is filled
//
// The initial tree (growtree):
//   intree    1 once an activity is attached
//   treenow, treenext           rows still to scan in this pass, and in the next
//
// One run of the recursive search, read by the shift step:
//   shiftset  activities the run selected for delaying
//   owner     head of the cut subtree of each activity in shiftset
//   groupfirst, groupnext  the group headed by a cut head r as a chain from
//             groupfirst[r] through groupnext: r itself and all merged into it
//             (the order of the chain decides nothing)
//   cuthead, cuttail, cutarc, nrcut   cut subtrees, the tail of each one's cut
//             arc and that arc's slot in the tree list
// and what the search carries from one run to the next (recursivesearch.cpp
// says why it stays valid):
//   carried   the tables below describe the tree and the schedule as the last
//             run left them, changed since by at most one shift step; whoever
//             changes st or the tree otherwise clears it (resetsearch does)
//   carriedtree  arcs of the tree list when the last run ended; the shift step
//             appends the entering arcs behind them, one per cut subtree
//   tree      per activity, of the tree hung from activity 0 (treenode)
//   cutat, nrcutnow   the place of each activity cut off in cuthead, which
//             lists them, and their number
//   carriedrate  the interest rate of the last run
// and its own working tables:
//   order     activities, parents before children; also a stack
//   slotto    new slot of each arc as the tree list is compacted
//   kids      the children of one activity, in the order they close
//   redo      activities to work out again
//   bucket    the first of those of each depth, -1 for none
//
// The shift step:
//   cutslot   index in cuthead of the cut subtree an activity heads
//   bestslack, bestarc          least slack leaving each cut subtree, and its arc
//   heap, heappos               cut subtrees waiting, least slack first
#pragma once

#include <vector>

#include "instance/project.h"
#include "instance/worklist.h"
#include "search/bitset.h"

namespace quorrel {

// What the search keeps of an activity from one run to the next, side by
// side, since a run that works out an activity reads all of it:
//   parent, pslot, up   its parent in the tree hung from activity 0 (-1 for
//             activity 0), the slot of the arc to it in the tree list, and 1
//             when that arc leaves the activity
//   kid, sibnext, sibprev   its first child, and the list of its parent's children
//   depth     arcs from activity 0
//   pass      the pass it closes in (0, 1, ...: the first and the second pass of
//             the first sweep, and so on), INT_MAX when it stays open
//   sum       its dcf sum when it closes
//   cut       1 when it is cut off
//   at        st+dur when its sum was found
//   moved     1 for the members of the cut subtrees, until the next run has
//             taken in their shift
//   queued, link   1 while it waits to be worked out again, and the next
//             activity of its depth that waits
struct treenode {
  double sum;
  int pass, parent, pslot, kid, sibnext, sibprev, depth, at, link;
  char up, cut, moved, queued;
};

struct searchstate {
  explicit searchstate(int capacity = programmaxact);

  int maxact;
  int maxbin;
  int nrbin = 0;
  int nriter = 0;
  double npv = 0.0;

  std::vector<int> warm;

  // The tree of tight arcs.
  std::vector<int> ttail, thead;
  std::vector<char> tdead;
  int nrtree = 0;

  // The network of the solve.
  std::vector<int> arcfirst, archead, arclag, arctail;
  std::vector<int> predfirst, predarc, predat;

  // Room in the arc tables for a network of `arcs` arcs and the deadline arc.
  // The tables only grow, so a run of instances of one size allocates once.
  void fitarcs(int arcs);

  // The initial tree's working tables.
  std::vector<char> intree;
  std::vector<bits64> treenow, treenext;

  // One run of the recursive search: what the shift step reads, then the
  // run's own working tables.
  std::vector<word> shiftset;
  std::vector<int> owner, groupfirst, groupnext;
  std::vector<int> cuthead, cuttail, cutarc;
  int nrcut = 0;
  bool carried = false;
  int carriedtree = 0;
  std::vector<treenode> tree;
  std::vector<int> cutat;
  int nrcutnow = 0;
  double carriedrate = 0.0;
  std::vector<int> order, slotto, kids, redo, bucket;

  // The shift step's working tables.
  std::vector<int> cutslot;
  std::vector<long long> bestslack;
  std::vector<int> bestarc, heap, heappos;

  // No tree arc.
  void cleartree() { nrtree = 0; }

  // Adds the tree arc i -> j to the list.
  void addtreearc(int i, int j) {
    ttail[nrtree] = i;
    thead[nrtree] = j;
    tdead[nrtree] = 0;
    ++nrtree;
  }
};

} // namespace quorrel
