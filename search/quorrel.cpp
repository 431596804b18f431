// The recursive search: dissolves the tree from its leaves towards activity 0
// and cuts off the groups whose delay raises the net present value.
#include <cmath>

#include "search/check.h"
#include "search/search.h"

namespace {

// Merges the group of i into that of j: i closes (if it is still open), j's dcf
// and group grow.
// The dcf sums follow the order of the merges, which fixes their rounding and
// so whether a group whose cash flows cancel counts as 0.0.
void merge(searchstate &s, int i, int j) {
  s.openset[i >> 5] &= ~bit[i & 31];
  s.dcf[j] = s.dcf[j] + s.dcf[i];
  word *into = s.subtree(j);
  setwalk(s.subtree(i), nullptr, s.nrbin, [&](int k) {
    s.owner[k] = j;
    setadd(into, k);
    return true;
  });
}

// The single open neighbour of i in `tree` (a row of treesuc or treepred):
// sets j and returns 1 when there is exactly one, returns 2 as soon as a second
// one is met in visiting order, 0 when there is none.
int soleneighbour(const searchstate &s, const word *tree, int &j) {
  int ss = 0;
  setwalk(tree, s.openset.data(), s.nrbin, [&](int k) {
    if (++ss == 1) j = k;
    return ss < 2;
  });
  return ss;
}

} // namespace

void recursivesearch(const project &p, searchstate &s, double interest) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *open = s.openset.data();
  setclear(s.shiftset.data(), nrbin);
  setclear(open, nrbin);
  for (int i = n - 1; i >= 0; --i) {
    word *group = s.subtree(i);
    setclear(group, nrbin);
    setadd(group, i);
    s.owner[i] = i;
    setadd(open, i);
    double a = -interest * p.cf[i];
    double b = -interest * static_cast<double>(p.st[i] + p.dur[i]);
    s.dcf[i] = std::exp(b) * a;
  }

  int closed;
  do {
    closed = 0;
    // First pass: leaves that hang by a tree arc leaving them are merged into
    // their neighbour whatever their value. Activity 0 and the end activity
    // are not examined; i runs down so a new leaf below i is met in this pass.
    for (int i = n - 2; i >= 1; --i) {
      if (!settest(open, i)) continue;
      if (setmeets(s.treepred(i), open, nrbin)) continue;
      int j = -1;
      int ss = soleneighbour(s, s.treesuc(i), j);
      if (ss == 2) continue;
      QCHECK(ss > 0, "ss>0", "quorrel");
      merge(s, i, j);
      ++closed;
    }
    // Second pass: leaves that hang by a tree arc entering them are cut off
    // when their dcf sum is strictly positive, merged otherwise (0.0 merges).
    for (int i = n - 1; i >= 1; --i) {
      if (!settest(open, i)) continue;
      if (setmeets(s.treesuc(i), open, nrbin)) continue;
      int j = -1;
      int ss = soleneighbour(s, s.treepred(i), j);
      if (ss == 2) continue;
      QCHECK(ss != 0, "ss!=0", "quorrel");
      ++closed;
      settoggle(open, i);
      if (s.dcf[i] > 0.0) {
        const word *group = s.subtree(i);
        word *shift = s.shiftset.data();
        for (int w = 0; w < nrbin; ++w) shift[w] |= group[w];
      } else {
        merge(s, i, j);
      }
    }
  } while (closed > 0);
}
