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
//             that the last shift step removed stay marked dead until the next
//             search run drops them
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
//   owner     head of the group into which the activity was merged last
//   groupfirst, grouplast, groupnext  the group headed by i as a chain from
//             groupfirst[i] through groupnext to grouplast[i]: i itself and all
//             merged into it (the order of the chain decides nothing)
//   cuthead, cuttail, cutarc, nrcut   cut subtrees in cut order, the tail of each
//             one's cut arc and that arc's slot in the tree list
// and its own working tables:
//   dcf       gain in net present value per unit of delay of the activity,
//             summed over its group once groups are merged
//   dcfat, dcfcf, dcfval, dcfrate, dcfknown   the dcf of each activity at the time
//             st+dur, cash flow and rate it was last computed for
//   adjfirst, adjmid, adj, adjarc     tree neighbours: the tree successors of i
//             from adjfirst[i], its tree predecessors from adjmid[i], and the
//             tree list slot of each entry
//   sucfill, predfill           cursors per activity while adj is filled
//   opensuc, openpred           open tree successors and predecessors of each activity
//   pending1, pending2          activities that the next first (second) pass
//             must look at: 64 activities a word, then a summary bit per word
//   isopen    one flag per activity: neither merged nor cut off yet
//   closeorder  the activities closed in the run, in that order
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
  std::vector<int> intree;
  std::vector<bits64> treenow, treenext;

  // One run of the recursive search: what the shift step reads, then the
  // run's own working tables.
  std::vector<word> shiftset;
  std::vector<int> owner, groupfirst, grouplast, groupnext;
  std::vector<int> cuthead, cuttail, cutarc;
  int nrcut = 0;
  std::vector<double> dcf, dcfcf, dcfval;
  std::vector<int> dcfat;
  std::vector<char> dcfknown;
  double dcfrate = 0.0;
  std::vector<int> adjfirst, adjmid, adj, adjarc, sucfill, predfill;
  std::vector<int> opensuc, openpred;
  std::vector<bits64> pending1, pending2;
  std::vector<char> isopen;
  std::vector<int> closeorder;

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
