// The shift step: delays the cut subtrees and exchanges tree arcs.
//
// Each stage takes the arc of least slack that leaves the remaining set, the
// highest tail first among equal slacks and for it the successor stored last.
// In the arc tables a higher arc number means exactly that (a higher tail, or
// the same tail and a later list entry), so the rule is: least slack, then
// highest arc number. Instead of rescanning every list in every stage, each cut
// subtree keeps its best leaving arc; shifting a subtree changes only the arcs
// into it, whose tails in other remaining subtrees now count, so only those
// are looked at again. The stages, their order and the arcs that enter are
// those of the full rescans.
#include <climits>

#include "search/search.h"

namespace {

// True when the arc `a` of slack `slack` beats the best one of slot c.
inline bool better(const searchstate &s, int c, long long slack, int a) {
  return s.bestarc[c] < 0 || slack < s.bestslack[c] ||
         (slack == s.bestslack[c] && a > s.bestarc[c]);
}

} // namespace

bool shiftstep(project &p, searchstate &s, diagnosis &d) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *shift = s.shiftset.data();

  // Phase 1: remove the cut arcs. The search recorded them: of the tree arcs,
  // they are exactly those of which neither end is in the other's group. The
  // end activity is not a tail here: its only tree arc is the deadline arc,
  // which joins the two activities left open and stays.
  for (int c = 0; c < s.nrcut; ++c) {
    int j = s.cuttail[c], r = s.cuthead[c];
    if (j == n - 1) continue;
    settoggle(s.treesuc(j), r);
    settoggle(s.treepred(r), j);
  }

  // The best leaving arc of every cut subtree, over the arcs whose head is not
  // in shiftset.
  const int cuts = s.nrcut;
  for (int c = 0; c < cuts; ++c) {
    int r = s.cuthead[c];
    s.cutslot[r] = c;
    s.bestarc[c] = -1;
    s.bestslack[c] = 0;
    setwalk(s.subtree(r), nullptr, nrbin, [&](int i) {
      const long long si = p.st[i];
      for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a) {
        int j = s.archead[a];
        if (settest(shift, j)) continue;
        long long slack = static_cast<long long>(p.st[j]) - si - s.arclag[a];
        if (better(s, c, slack, a)) {
          s.bestslack[c] = slack;
          s.bestarc[c] = a;
        }
      }
      return true;
    });
  }

  // Phase 2: one stage per cut subtree.
  for (int stage = 0; stage < cuts; ++stage) {
    int pick = -1;
    for (int c = 0; c < cuts; ++c) {
      if (s.cuthead[c] < 0 || s.bestarc[c] < 0) continue;
      if (pick < 0 || s.bestslack[c] < s.bestslack[pick] ||
          (s.bestslack[c] == s.bestslack[pick] && s.bestarc[c] > s.bestarc[pick]))
        pick = c;
    }
    if (pick < 0) {
      int first = -1;
      setwalk(shift, nullptr, nrbin, [&](int k) {
        first = k;
        return false;
      });
      d.set(unbounded, "no arc limits the delay of file number %d, and delaying it pays",
            first + 1);
      return false;
    }
    const long long minshift = s.bestslack[pick];
    const int tail = s.arctail[s.bestarc[pick]], head = s.archead[s.bestarc[pick]];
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
    s.cuthead[pick] = -1 - s.cuthead[pick]; // shifted

    // The arcs into the shifted subtree from the subtrees still waiting.
    setwalk(s.subtree(r), nullptr, nrbin, [&](int k) {
      const long long sk = p.st[k];
      for (int e = s.predfirst[k]; e < s.predfirst[k + 1]; ++e) {
        int a = s.predarc[e];
        int i = s.arctail[a];
        if (!settest(shift, i)) continue;
        int c = s.cutslot[s.owner[i]];
        long long slack = sk - p.st[i] - s.arclag[a];
        if (better(s, c, slack, a)) {
          s.bestslack[c] = slack;
          s.bestarc[c] = a;
        }
      }
      return true;
    });
  }
  for (int c = 0; c < cuts; ++c)
    if (s.cuthead[c] < 0) s.cuthead[c] = -1 - s.cuthead[c];
  return true;
}
