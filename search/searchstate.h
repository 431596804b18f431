// The search state: the tree of tight arcs and the tables that one run of the
// recursive search builds and the shift step consumes. Rows have room for
// maxbin+1 words; the current instance uses the first nrbin of them.
//
//   maxbin    most words a set may need at this capacity
//   nrbin     words a set of the current instance uses
//   nriter    search runs of the current instance, the last (empty) one included
//   npv       net present value of the final schedule
//   treesuc   treesuc(i) holds j for every tree arc i -> j
//   treepred  treepred(j) holds i for every tree arc i -> j
//   shiftset  activities the current search run selected for delaying
//   openset   activities neither merged into a neighbour nor cut off, in one run
//   subtree   subtree(i): the group headed by i, i itself and all merged into it
//   owner     head of the group into which the activity was merged last
//   dcf       gain in net present value per unit of delay of the activity,
//             summed over its group once groups are merged
//   intree    work flags of the initial tree: 1 once an activity is attached
//
// Working tables of the fast routines (nothing here changes a result; each
// only saves rescanning what the tables above already say):
//   arcfirst, archead, arclag   the network of the solve, row i in list order:
//             arcs arcfirst[i]..arcfirst[i+1]-1, head and dist(i,head); rows in
//             index order, so a higher arc number means a higher tail or, for
//             the same tail, an entry later in its list. Built by buildtree,
//             the deadline arc included.
//   predfirst, predarc          the same arcs grouped by head (arc numbers)
//   arctail   tail of each arc
//   adjfirst, adjmid, adj       tree neighbours of one search run: the tree
//             successors of i from adjfirst[i], its tree predecessors from adjmid[i]
//   opensuc, openpred           open tree successors and predecessors of each activity
//   pending1, pending2          activities that the next first (second) pass
//             must look at: 64 activities a word, then a summary bit per word
//   dirtyrows, nrdirty, rowdirty  subtree rows that hold more than their own activity
//   isopen    openset as one flag per activity
//   closeorder, nrclosed        the activities closed in one run, in that order
//   rowsclean nrbin for which every other subtree row is known to be {i}
//   cuthead, cuttail, nrcut     cut subtrees of the last run in cut order, and the
//             tail of each one's cut arc
//   cutslot   index in cuthead of the cut subtree an activity heads
//   bestslack, bestarc          least slack leaving each cut subtree, and its arc
//   dcfat, dcfcf, dcfval, dcfrate, dcfknown   the dcf of each activity at the time
//             st+dur, cash flow and rate it was last computed for
//   ttail, thead, tdead, nrtree  the tree arcs as a list (the same arcs as
//             treesuc/treepred, plus removed ones marked dead until the next run)
//   adjarc    the list slot of each entry of adj
//   cutarc    the list slot of each cut arc
//   grouplo, grouphi            words outside which a subtree row is empty
//   heap, heappos               cut subtrees waiting in the shift step, least slack first
//   warm      st as resetsearch found it, from which buildtree may start
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/bitset.h"

struct searchstate {
  explicit searchstate(int capacity = 1000);

  int maxact;
  int maxbin;
  int nrbin = 0;
  int nriter = 0;
  double npv = 0.0;

  word *treesuc(int i) { return &treesucbuf[row(i)]; }
  const word *treesuc(int i) const { return &treesucbuf[row(i)]; }
  word *treepred(int i) { return &treepredbuf[row(i)]; }
  const word *treepred(int i) const { return &treepredbuf[row(i)]; }
  word *subtree(int i) { return &subtreebuf[row(i)]; }
  const word *subtree(int i) const { return &subtreebuf[row(i)]; }

  std::vector<word> shiftset, openset;
  std::vector<int> owner;
  std::vector<double> dcf;
  std::vector<int> intree;

  std::vector<word> treesucbuf, treepredbuf, subtreebuf;

  std::vector<int> archead, arclag, arctail, predarc; // grown by resetsearch to fit the network
  std::vector<int> arcfirst, predfirst;
  std::vector<int> adjfirst, adjmid, adj, opensuc, openpred;
  std::vector<std::uint64_t> pending1, pending2;
  std::vector<int> dirtyrows;
  std::vector<char> rowdirty, isopen;
  std::vector<int> closeorder;
  int nrclosed = 0;
  int nrdirty = 0;
  int rowsclean = 0;
  std::vector<int> cuthead, cuttail, cutslot;
  int nrcut = 0;
  std::vector<long long> bestslack;
  std::vector<int> bestarc;
  std::vector<int> dcfat;
  std::vector<double> dcfcf;
  std::vector<double> dcfval;
  std::vector<char> dcfknown;
  double dcfrate = 0.0;
  std::vector<int> ttail, thead, adjarc, cutarc, grouplo, grouphi, heap, heappos;
  std::vector<char> tdead;
  int nrtree = 0;
  std::vector<int> warm;

  // Adds the tree arc i -> j to both tables and the list.
  void addtreearc(int i, int j) {
    setadd(treesuc(i), j);
    setadd(treepred(j), i);
    ttail[nrtree] = i;
    thead[nrtree] = j;
    tdead[nrtree] = 0;
    ++nrtree;
  }

private:
  std::size_t row(int i) const { return static_cast<std::size_t>(i) * (maxbin + 1); }
};
