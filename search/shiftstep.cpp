// The shift step: delays the cut subtrees and exchanges tree arcs.
//
// Each stage takes the arc of least slack that leaves the remaining set, the
// highest tail first among equal slacks and for it the successor stored last.
// In the arc tables a higher arc number means exactly that (a higher tail, or
// the same tail and a later list entry), so the rule is: least slack, then
// highest arc number. Instead of rescanning every list in every stage, each cut
// subtree keeps its best leaving arc in a heap; shifting a subtree changes only
// the arcs into it, whose tails in other waiting subtrees now count, so only
// those are looked at again. The stages, their order and the arcs that enter
// are those of the full rescans.
#include <climits>

#include "search/search.h"

namespace quorrel {

namespace {

// The tie rule of the stages: arc a with `slack` beats the best arc so far
// (none when `best` < 0) with less slack, or as much and a higher arc number.
inline bool beats(long long slack, int a, long long least, int best) {
  return best < 0 || slack < least || (slack == least && a > best);
}

// Slot a comes before slot b in the heap: its best arc beats b's.
inline bool before(const searchstate &s, int a, int b) {
  return beats(s.bestslack[a], s.bestarc[a], s.bestslack[b], s.bestarc[b]);
}

struct slotheap {
  searchstate &s;
  int size = 0;

  void place(int k, int c) {
    s.heap[k] = c;
    s.heappos[c] = k;
  }
  void up(int k) {
    int c = s.heap[k];
    while (k > 0) {
      int parent = (k - 1) / 2;
      if (!before(s, c, s.heap[parent])) break;
      place(k, s.heap[parent]);
      k = parent;
    }
    place(k, c);
  }
  void down(int k) {
    int c = s.heap[k];
    for (;;) {
      int child = 2 * k + 1;
      if (child >= size) break;
      if (child + 1 < size && before(s, s.heap[child + 1], s.heap[child])) ++child;
      if (!before(s, s.heap[child], c)) break;
      place(k, s.heap[child]);
      k = child;
    }
    place(k, c);
  }
  void push(int c) {
    place(size, c);
    up(size++);
  }
  int pop() {
    int top = s.heap[0];
    s.heappos[top] = -1;
    if (--size > 0) {
      place(0, s.heap[size]);
      down(0);
    }
    return top;
  }
};

} // namespace

bool shiftstep(project &p, searchstate &s, diagnosis &d) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *shift = s.shiftset.data();

  // Phase 1: remove the cut arcs. The search recorded them: of the tree arcs,
  // they are exactly those of which neither end is in the other's group. The
  // end activity is not a tail here: its only tree arc is the deadline arc,
  // which joins the two activities left open and stays.
  const int cuts = s.nrcut;
  for (int c = 0; c < cuts; ++c)
    if (s.cuttail[c] != n - 1) s.tdead[s.cutarc[c]] = 1;

  // The best leaving arc of every cut subtree, over the arcs whose head is not
  // in shiftset.
  slotheap waiting{s};
  for (int c = 0; c < cuts; ++c) {
    int r = s.cuthead[c];
    s.cutslot[r] = c;
    int best = -1;
    long long least = 0;
    for (int i = s.groupfirst[r]; i >= 0; i = s.groupnext[i]) {
      const long long si = p.st[i];
      for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a) {
        int j = s.archead[a];
        if (settest(shift, j)) continue;
        long long slack = static_cast<long long>(p.st[j]) - si - s.arclag[a];
        if (beats(slack, a, least, best)) {
          least = slack;
          best = a;
        }
      }
    }
    s.bestarc[c] = best;
    s.bestslack[c] = least;
    s.heappos[c] = -1;
    if (best >= 0) waiting.push(c);
  }

  // Phase 2: one stage per cut subtree.
  for (int stage = 0; stage < cuts; ++stage) {
    if (waiting.size == 0) {
      int first = -1;
      setwalk(shift, nullptr, nrbin, [&](int k) {
        first = k;
        return false;
      });
      d.begin(failure::unbounded);
      d.say("no arc limits the delay of ");
      d.name(first, diagnosis::naming::filenumber);
      d.say(", and delaying it pays");
      return false;
    }
    const int pick = waiting.pop();
    const long long minshift = s.bestslack[pick];
    const int tail = s.arctail[s.bestarc[pick]], head = s.archead[s.bestarc[pick]];
    const int r = s.owner[tail];
    for (int k = s.groupfirst[r]; k >= 0; k = s.groupnext[k]) {
      long long moved = p.st[k] + minshift;
      if (moved > farthest || moved < -farthest) {
        d.begin(failure::unbounded);
        d.say("the delay of ");
        d.name(r, diagnosis::naming::filenumber);
        d.say(" leaves the range of start times");
        return false;
      }
      p.st[k] = static_cast<int>(moved);
      shift[k >> 5] &= ~(word{1} << (k & 31));
    }
    s.addtreearc(tail, head);

    // The arcs into the shifted subtree from the subtrees still waiting (none
    // after the last stage).
    if (stage == cuts - 1) break;
    for (int k = s.groupfirst[r]; k >= 0; k = s.groupnext[k]) {
      const long long sk = p.st[k];
      for (int e = s.predfirst[k]; e < s.predfirst[k + 1]; ++e) {
        int a = s.predarc[e];
        int i = s.arctail[a];
        if (!settest(shift, i)) continue;
        int c = s.cutslot[s.owner[i]];
        long long slack = sk - p.st[i] - s.arclag[a];
        if (beats(slack, a, s.bestslack[c], s.bestarc[c])) {
          s.bestslack[c] = slack;
          s.bestarc[c] = a;
          if (s.heappos[c] < 0) waiting.push(c);
          else waiting.up(s.heappos[c]);
        }
      }
    }
  }
  return true;
}

} // namespace quorrel
