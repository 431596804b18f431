// The shift step: delays the cut subtrees and exchanges tree arcs.
#include <climits>

#include "search/search.h"

bool shiftstep(project &p, searchstate &s, diagnosis &d) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *shift = s.shiftset.data();

  // Phase 1: remove the cut arcs, the tree arcs of which neither end is in the
  // other's group. The end activity is not examined as a tail: its only tree
  // arc is the deadline arc, which joins the two activities left open and stays.
  for (int i = n - 2; i >= 0; --i) {
    setwalk(s.treesuc(i), nullptr, nrbin, [&](int j) {
      if (!settest(s.subtree(i), j) && !settest(s.subtree(j), i)) {
        settoggle(s.treesuc(i), j);
        settoggle(s.treepred(j), i);
      }
      return true;
    });
  }

  // Phase 2: one stage per cut subtree. The arc of least slack leaving the
  // remaining set limits the shift; ties keep the first arc met: the highest
  // tail, and for it the successor stored last in its list.
  while (!setempty(shift, nrbin)) {
    long long minshift = LLONG_MAX;
    int tail = -1, head = -1;
    setwalk(shift, nullptr, nrbin, [&](int i) {
      const int *row = p.suc(i);
      for (int k = p.nrsuc[i] - 1; k >= 0; --k) {
        int j = row[k];
        if (settest(shift, j)) continue;
        long long slack = static_cast<long long>(p.st[j]) - p.st[i] - p.dist(i, j);
        if (slack < minshift) {
          minshift = slack;
          tail = i;
          head = j;
        }
      }
      return true;
    });
    if (tail < 0) {
      int first = -1;
      setwalk(shift, nullptr, nrbin, [&](int k) {
        first = k;
        return false;
      });
      d.set(unbounded, "no arc limits the delay of file number %d, and delaying it pays",
            first + 1);
      return false;
    }
    // Start times stay far enough inside 32 bits that st + dur cannot overflow.
    const long long limit = INT_MAX - 4LL * maxvalue;
    int r = s.owner[tail];
    bool inrange = true;
    setwalk(s.subtree(r), nullptr, nrbin, [&](int k) {
      long long moved = p.st[k] + minshift;
      if (moved > limit || moved < -limit) {
        inrange = false;
        return false;
      }
      p.st[k] = static_cast<int>(moved);
      shift[k >> 5] &= ~bit[k & 31];
      return true;
    });
    if (!inrange) {
      d.set(unbounded, "the delay of file number %d leaves the range of start times", r + 1);
      return false;
    }
    setadd(s.treesuc(tail), head);
    setadd(s.treepred(head), tail);
  }
  return true;
}
