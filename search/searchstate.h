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
#pragma once

#include <cstddef>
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

private:
  std::size_t row(int i) const { return static_cast<std::size_t>(i) * (maxbin + 1); }
};
