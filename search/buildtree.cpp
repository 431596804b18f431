// The initial tree of tight arcs.
#include "instance/earlystarts.h"
#include "search/search.h"

namespace {

// Grows the tree forward from activity 0 in passes over the successor lists:
// rows in increasing index, each row from its last entry to its first. An
// activity attached during a pass counts as in the tree at once, so a higher
// row attached in this pass is scanned in this pass; the first tight arc met
// attaches an activity, and nothing attaches it again.
bool growtree(const project &p, searchstate &s, diagnosis &d) {
  int *intree = s.intree.data();
  for (int i = 0; i < p.nract; ++i) intree[i] = 0;
  intree[0] = 1;
  for (;;) {
    int added = 0;
    for (int i = 0; i < p.nract; ++i) {
      const int *row = p.suc(i);
      for (int k = p.nrsuc[i] - 1; k >= 0; --k) {
        int j = row[k];
        if (p.st[i] + p.dist(i, j) == p.st[j] && intree[i] != 0 && intree[i] + intree[j] == 1) {
          intree[j] = 1;
          setadd(s.treesuc(i), j);
          setadd(s.treepred(j), i);
          ++added;
        }
      }
    }
    int outside = 0;
    while (outside < p.nract && intree[outside] != 0) ++outside;
    if (outside == p.nract) return true;
    if (added == 0) {
      d.set(notconnected, "activity %d is not joined to activity 1 by a chain of tight arcs",
            outside + 1);
      return false;
    }
  }
}

} // namespace

bool buildtree(project &p, searchstate &s, diagnosis &d) {
  const int end = p.nract - 1;
  p.st[0] = 0;
  if (!relaxstarts(p, d)) return false;
  if (p.st[end] > p.deadline) {
    d.set(infeasible, "the earliest start %d of the end activity lies after the deadline %d",
          p.st[end], p.deadline);
    return false;
  }
  if (!growtree(p, s, d)) return false;
  if (!setempty(s.treesuc(end), s.nrbin)) {
    d.set(badfile, "the end activity has successors");
    return false;
  }
  // The deadline arc: the end activity starts at most `deadline` after activity 0.
  p.nrsuc[end] = 0;
  p.suc(end)[0] = 0;
  p.nrsuc[end] = 1;
  p.dist(end, 0) = -p.deadline;
  return true;
}
