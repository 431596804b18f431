// The recursive search: dissolves the tree from its leaves towards activity 0
// and cuts off the groups whose delay raises the net present value.
//
// The passes look at activities in decreasing index, and a change takes effect
// at once. Instead of testing every activity in every pass, the run keeps for
// each activity the number of its open tree successors and predecessors, and
// for each kind of pass the set of activities whose counts changed since that
// kind of pass last looked at them: any other activity would be skipped again,
// so a pass visits just those, still in decreasing index. The activities it
// closes, their order and so the dcf sums are those of the full passes.
#include <cmath>
#include <cstring>

#include "search/check.h"
#include "search/search.h"

namespace {

using bits64 = std::uint64_t;

// A set of activities with a summary word per 64 words, so that finding the
// next member below a point skips empty words at once.
struct pendset {
  bits64 *lo, *hi;

  void add(int i) {
    lo[i >> 6] |= bits64{1} << (i & 63);
    hi[i >> 12] |= bits64{1} << ((i >> 6) & 63);
  }
  // The highest member that is at most `from`, removed; -1 when none.
  int take(int from) {
    if (from < 0) return -1;
    int w = from >> 6;
    bits64 x = lo[w] & (~bits64{0} >> (63 - (from & 63)));
    if (x == 0) {
      if (--w < 0) return -1;
      int h = w >> 6;
      bits64 y = hi[h] & (~bits64{0} >> (63 - (w & 63)));
      while (y == 0) {
        if (--h < 0) return -1;
        y = hi[h];
      }
      w = 64 * h + 63 - __builtin_clzll(y);
      x = lo[w];
    }
    int b = 63 - __builtin_clzll(x);
    lo[w] &= ~(bits64{1} << b);
    if (lo[w] == 0) hi[w >> 6] &= ~(bits64{1} << (w & 63));
    return 64 * w + b;
  }
};

// The marginal value of delaying i, a = -interest*cf, b = -interest*(st+dur),
// exp(b)*a; computed again only when st+dur, cf or the rate changed.
inline double marginal(const project &p, searchstate &s, int i, double interest) {
  const int at = p.st[i] + p.dur[i];
  if (s.dcfknown[i] != 0 && s.dcfat[i] == at && s.dcfcf[i] == p.cf[i]) return s.dcfval[i];
  double a = -interest * p.cf[i];
  double b = -interest * static_cast<double>(at);
  double v = std::exp(b) * a;
  s.dcfknown[i] = 1;
  s.dcfat[i] = at;
  s.dcfcf[i] = p.cf[i];
  s.dcfval[i] = v;
  return v;
}

// Merges the group of i into that of j. The dcf sums follow the order of the
// merges, which fixes their rounding and so whether a group whose cash flows
// cancel counts as 0.0. Owners are set once the run is over.
inline void merge(searchstate &s, int i, int j) {
  s.dcf[j] = s.dcf[j] + s.dcf[i];
  s.owner[i] = j;
  word *into = s.subtree(j);
  const word *from = s.subtree(i);
  const int lo = s.grouplo[i], hi = s.grouphi[i];
  for (int w = lo; w <= hi; ++w) into[w] |= from[w];
  if (lo < s.grouplo[j]) s.grouplo[j] = lo;
  if (hi > s.grouphi[j]) s.grouphi[j] = hi;
  if (s.rowdirty[j] == 0) {
    s.rowdirty[j] = 1;
    s.dirtyrows[s.nrdirty++] = j;
  }
}

} // namespace

void recursivesearch(const project &p, searchstate &s, double interest) {
  const int n = p.nract;
  const int nrbin = s.nrbin;
  word *open = s.openset.data();
  word *shift = s.shiftset.data();
  setclear(shift, nrbin);
  for (int w = 0; w < nrbin; ++w) {
    int left = n - 32 * w;
    open[w] = left >= 32 ? ~word{0} : (word{1} << left) - 1;
  }
  char *isopen = s.isopen.data();
  std::memset(isopen, 1, static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s.owner[i] = i;
  s.nrclosed = 0;

  // Subtree rows back to {i}: all of them the first time for an instance,
  // afterwards only those that groups were merged into.
  if (s.rowsclean != nrbin) {
    for (int i = n - 1; i >= 0; --i) {
      word *group = s.subtree(i);
      setclear(group, nrbin);
      setadd(group, i);
      s.grouplo[i] = s.grouphi[i] = i >> 5;
      s.rowdirty[i] = 0;
    }
    s.rowsclean = nrbin;
  } else {
    for (int k = 0; k < s.nrdirty; ++k) {
      int i = s.dirtyrows[k];
      word *group = s.subtree(i);
      for (int w = s.grouplo[i]; w <= s.grouphi[i]; ++w) group[w] = 0;
      setadd(group, i);
      s.grouplo[i] = s.grouphi[i] = i >> 5;
      s.rowdirty[i] = 0;
    }
  }
  s.nrdirty = 0;
  s.nrcut = 0;

  if (std::memcmp(&s.dcfrate, &interest, sizeof interest) != 0) {
    for (int i = 0; i <= s.maxact; ++i) s.dcfknown[i] = 0;
    s.dcfrate = interest;
  }
  for (int i = n - 1; i >= 0; --i) s.dcf[i] = marginal(p, s, i, interest);

  // The tree neighbours of every activity, and the counts of the open ones,
  // from the list of tree arcs (dropping those the last shift step removed).
  int *first = s.adjfirst.data();
  int *opensuc = s.opensuc.data(), *openpred = s.openpred.data();
  for (int i = 0; i < n; ++i) opensuc[i] = openpred[i] = 0;
  {
    int kept = 0;
    for (int t = 0; t < s.nrtree; ++t) {
      if (s.tdead[t] != 0) continue;
      int i = s.ttail[t], j = s.thead[t];
      s.ttail[kept] = i;
      s.thead[kept] = j;
      s.tdead[kept] = 0;
      ++kept;
      ++opensuc[i];
      ++openpred[j];
    }
    s.nrtree = kept;
  }
  // Row i of adj: its tree successors from first[i], its tree predecessors
  // from mid[i], up to first[i+1].
  int *mid = s.adjmid.data();
  first[0] = 0;
  for (int i = 0; i < n; ++i) {
    mid[i] = first[i] + opensuc[i];
    first[i + 1] = mid[i] + openpred[i];
  }
  {
    int *sucfill = s.cutslot.data(), *predfill = s.heappos.data(); // borrowed as cursors
    for (int i = 0; i < n; ++i) {
      sucfill[i] = first[i];
      predfill[i] = mid[i];
    }
    int *adj = s.adj.data(), *adjarc = s.adjarc.data();
    for (int t = 0; t < s.nrtree; ++t) {
      int i = s.ttail[t], j = s.thead[t];
      adjarc[sucfill[i]] = t;
      adj[sucfill[i]++] = j;
      adjarc[predfill[j]] = t;
      adj[predfill[j]++] = i;
    }
  }

  // An activity can be closed by the first pass only while it has no open
  // tree predecessor and at most one open tree successor, by the second only
  // in the mirror case (none at all stops at the assertion). Only such
  // activities are put up for a pass, and again whenever their counts change.
  const int words = (n + 63) >> 6;
  bits64 *p1 = s.pending1.data(), *p2 = s.pending2.data();
  const int summary = (words + 63) >> 6;
  pendset pend1{p1, p1 + words}, pend2{p2, p2 + words};
  for (int w = 0; w < words + summary; ++w) p1[w] = p2[w] = 0;
  auto putup = [&](int k) {
    if (openpred[k] == 0 && opensuc[k] <= 1 && k < n - 1) pend1.add(k);
    if (opensuc[k] == 0 && openpred[k] <= 1) pend2.add(k);
  };
  for (int i = 1; i < n; ++i) putup(i);

  // Closing i: its open neighbours count one open neighbour less.
  const int *adj = s.adj.data();
  auto close = [&](int i) {
    open[i >> 5] &= ~bit[i & 31];
    isopen[i] = 0;
    s.closeorder[s.nrclosed++] = i;
    for (int e = first[i]; e < mid[i]; ++e) {
      int k = adj[e];
      --openpred[k];
      if (k != 0 && isopen[k] != 0) putup(k);
    }
    for (int e = mid[i]; e < first[i + 1]; ++e) {
      int k = adj[e];
      --opensuc[k];
      if (k != 0 && isopen[k] != 0) putup(k);
    }
  };
  // The entry of the open neighbour of i in adj[from..to).
  auto soleopen = [&](int from, int to) {
    for (int e = from; e < to; ++e)
      if (isopen[adj[e]] != 0) return e;
    return -1;
  };

  int closed;
  do {
    closed = 0;
    // First pass: leaves that hang by a tree arc leaving them are merged into
    // their neighbour whatever their value. Activity 0 and the end activity
    // are not examined; i runs down so a new leaf below i is met in this pass.
    for (int i = pend1.take(n - 2); i >= 1; i = pend1.take(i - 1)) {
      if (isopen[i] == 0 || openpred[i] != 0) continue;
      int ss = opensuc[i];
      if (ss >= 2) continue;
      QCHECK(ss > 0, "ss>0", "quorrel");
      int j = adj[soleopen(first[i], mid[i])];
      merge(s, i, j);
      close(i);
      ++closed;
    }
    // Second pass: leaves that hang by a tree arc entering them are cut off
    // when their dcf sum is strictly positive, merged otherwise (0.0 merges).
    for (int i = pend2.take(n - 1); i >= 1; i = pend2.take(i - 1)) {
      if (isopen[i] == 0 || opensuc[i] != 0) continue;
      int ss = openpred[i];
      if (ss >= 2) continue;
      QCHECK(ss != 0, "ss!=0", "quorrel");
      int e = soleopen(mid[i], first[i + 1]);
      int j = adj[e];
      ++closed;
      close(i);
      if (s.dcf[i] > 0.0) {
        const word *group = s.subtree(i);
        for (int w = s.grouplo[i]; w <= s.grouphi[i]; ++w) shift[w] |= group[w];
        s.cuthead[s.nrcut] = i;
        s.cuttail[s.nrcut] = j;
        s.cutarc[s.nrcut] = s.adjarc[e];
        ++s.nrcut;
      } else {
        merge(s, i, j);
      }
    }
  } while (closed > 0);

  // Every activity ends in one group: that of a cut head or of an activity
  // still open, and its owner is that group's head. owner holds, for each
  // merged activity, the group it was merged into; that group's head closed
  // later or never, so going back over the closings settles every owner.
  int *owner = s.owner.data();
  for (int c = s.nrclosed - 1; c >= 0; --c) {
    int k = s.closeorder[c];
    owner[k] = owner[owner[k]];
  }
}
