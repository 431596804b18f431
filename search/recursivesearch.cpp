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
//
// Its assertions name the unit "quorrel", as the program's messages always have.
#include <cmath>
#include <cstring>

#include "instance/worklist.h"
#include "search/check.h"
#include "search/discount.h"
#include "search/search.h"

namespace quorrel {

namespace {

// A work list with a summary word per 64 words, so that finding the next
// member below a point skips empty words at once.
struct pendset {
  bits64 *words, *summary;

  void add(int i) {
    addwork(words, i);
    addwork(summary, i >> 6);
  }
  // The highest member that is at most `from`, removed; -1 when none.
  int take(int from) {
    if (from < 0) return -1;
    int w = from >> 6;
    bits64 x = words[w] & (~bits64{0} >> (63 - (from & 63)));
    if (x == 0) {
      if (--w < 0) return -1;
      int h = w >> 6;
      bits64 y = summary[h] & (~bits64{0} >> (63 - (w & 63)));
      while (y == 0) {
        if (--h < 0) return -1;
        y = summary[h];
      }
      w = 64 * h + 63 - __builtin_clzll(y);
      x = words[w];
    }
    int b = 63 - __builtin_clzll(x);
    words[w] &= ~(bits64{1} << b);
    if (words[w] == 0) summary[w >> 6] &= ~(bits64{1} << (w & 63));
    return 64 * w + b;
  }
};

// The marginal value of delaying i, -interest * cf * discount(interest,
// st + dur); computed again only when st+dur, cf or the rate changed.
inline double marginal(const project &p, searchstate &s, int i, double interest) {
  const int at = p.st[i] + p.dur[i];
  if (s.dcfknown[i] != 0 && s.dcfat[i] == at && s.dcfcf[i] == p.cf[i]) return s.dcfval[i];
  double v = -interest * p.cf[i] * discount(interest, at);
  s.dcfknown[i] = 1;
  s.dcfat[i] = at;
  s.dcfcf[i] = p.cf[i];
  s.dcfval[i] = v;
  return v;
}

// One run of the recursive search, step by step in the order the steps run.
// The tables are reached through pointers held here and the counters kept
// here, so that a store into one table does not make the compiler load the
// others' addresses again.
struct searchrun {
  const project &p;
  searchstate &s;
  const int n;
  word *shift;
  char *isopen;
  int *owner, *groupfirst, *grouplast, *groupnext, *closeorder;
  double *dcf;
  int *first, *mid, *adj, *adjarc, *opensuc, *openpred;
  pendset pend1, pend2;
  int nrclosed = 0, nrcut = 0;

  searchrun(const project &proj, searchstate &state)
      : p(proj), s(state), n(proj.nract), shift(state.shiftset.data()), isopen(state.isopen.data()),
        owner(state.owner.data()), groupfirst(state.groupfirst.data()),
        grouplast(state.grouplast.data()), groupnext(state.groupnext.data()),
        closeorder(state.closeorder.data()), dcf(state.dcf.data()), first(state.adjfirst.data()),
        mid(state.adjmid.data()), adj(state.adj.data()), adjarc(state.adjarc.data()),
        opensuc(state.opensuc.data()),
        openpred(state.openpred.data()), pend1{state.pending1.data(),
                                               state.pending1.data() + nrwords64(proj.nract)},
        pend2{state.pending2.data(), state.pending2.data() + nrwords64(proj.nract)} {}

  // Step 1: nothing selected, every activity open, its own group and owner,
  // and its marginal value.
  void start(double interest) {
    setclear(shift, s.nrbin);
    std::memset(isopen, 1, static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      owner[i] = i;
      groupfirst[i] = grouplast[i] = i; // every group starts as its head alone
      groupnext[i] = -1;
    }
    if (std::memcmp(&s.dcfrate, &interest, sizeof interest) != 0) {
      for (int i = 0; i <= s.maxact; ++i) s.dcfknown[i] = 0;
      s.dcfrate = interest;
    }
    for (int i = n - 1; i >= 0; --i) dcf[i] = marginal(p, s, i, interest);
  }

  // Step 2: the tree neighbours of every activity, and the counts of the
  // open ones, from the list of tree arcs (dropping those the last shift step
  // removed). Row i of adj: its tree successors from first[i], its tree
  // predecessors from mid[i], up to first[i+1].
  void neighbours() {
    for (int i = 0; i < n; ++i) opensuc[i] = openpred[i] = 0;
    int *ttail = s.ttail.data(), *thead = s.thead.data();
    char *tdead = s.tdead.data();
    int kept = 0;
    for (int t = 0; t < s.nrtree; ++t) {
      if (tdead[t] != 0) continue;
      int i = ttail[t], j = thead[t];
      ttail[kept] = i;
      thead[kept] = j;
      tdead[kept] = 0;
      ++kept;
      ++opensuc[i];
      ++openpred[j];
    }
    s.nrtree = kept;
    first[0] = 0;
    for (int i = 0; i < n; ++i) {
      mid[i] = first[i] + opensuc[i];
      first[i + 1] = mid[i] + openpred[i];
    }
    int *sucfill = s.sucfill.data(), *predfill = s.predfill.data();
    for (int i = 0; i < n; ++i) {
      sucfill[i] = first[i];
      predfill[i] = mid[i];
    }
    for (int t = 0; t < kept; ++t) {
      int i = ttail[t], j = thead[t];
      int e = sucfill[i]++, f = predfill[j]++;
      adjarc[e] = t;
      adj[e] = j;
      adjarc[f] = t;
      adj[f] = i;
    }
  }

  // An activity can be closed by the first pass only while it has no open
  // tree predecessor and at most one open tree successor, by the second only
  // in the mirror case (none at all stops at the assertion). Only such
  // activities are put up for a pass, and again whenever their counts change.
  void putup(int k) {
    if (openpred[k] == 0 && opensuc[k] <= 1 && k < n - 1) pend1.add(k);
    if (opensuc[k] == 0 && openpred[k] <= 1) pend2.add(k);
  }

  // Step 3: every activity but 0 put up for both passes.
  void putupall() {
    const int words = nrwords64(n), summary = nrwords64(words);
    for (int w = 0; w < words + summary; ++w) pend1.words[w] = pend2.words[w] = 0;
    for (int i = 1; i < n; ++i) putup(i);
  }

  // Closing i: its open neighbours count one open neighbour less.
  void close(int i) {
    isopen[i] = 0;
    closeorder[nrclosed++] = i;
    const int m = mid[i], last = first[i + 1];
    for (int e = first[i]; e < m; ++e) {
      int k = adj[e];
      --openpred[k];
      if (k != 0 && isopen[k] != 0) putup(k);
    }
    for (int e = m; e < last; ++e) {
      int k = adj[e];
      --opensuc[k];
      if (k != 0 && isopen[k] != 0) putup(k);
    }
  }

  // The entry of the open neighbour of i in adj[from..to).
  int soleopen(int from, int to) const {
    for (int e = from; e < to; ++e)
      if (isopen[adj[e]] != 0) return e;
    return -1;
  }

  // Merges the group of i into that of j. The dcf sums follow the order of
  // the merges, which fixes their rounding and so whether a group whose cash
  // flows cancel counts as 0.0. Owners are settled once the run is over.
  void merge(int i, int j) {
    dcf[j] = dcf[j] + dcf[i];
    owner[i] = j;
    groupnext[grouplast[j]] = groupfirst[i];
    grouplast[j] = grouplast[i];
  }

  // Step 4a, the first pass of a sweep: leaves that hang by a tree arc
  // leaving them are merged into their neighbour whatever their value.
  // Activity 0 and the end activity are not examined; i runs down so a new
  // leaf below i is met in this pass. Returns the activities closed.
  int firstpass() {
    int closed = 0;
    for (int i = pend1.take(n - 2); i >= 1; i = pend1.take(i - 1)) {
      if (isopen[i] == 0 || openpred[i] != 0) continue;
      int ss = opensuc[i];
      if (ss >= 2) continue;
      QCHECK(ss > 0, "ss>0", "quorrel");
      int j = adj[soleopen(first[i], mid[i])];
      merge(i, j);
      close(i);
      ++closed;
    }
    return closed;
  }

  // Step 4b, the second pass: leaves that hang by a tree arc entering them
  // are cut off when their dcf sum is strictly positive, merged otherwise
  // (0.0 merges).
  int secondpass() {
    int closed = 0;
    for (int i = pend2.take(n - 1); i >= 1; i = pend2.take(i - 1)) {
      if (isopen[i] == 0 || opensuc[i] != 0) continue;
      int ss = openpred[i];
      if (ss >= 2) continue;
      QCHECK(ss != 0, "ss!=0", "quorrel");
      int e = soleopen(mid[i], first[i + 1]);
      int j = adj[e];
      ++closed;
      close(i);
      if (dcf[i] > 0.0) {
        for (int k = groupfirst[i]; k >= 0; k = groupnext[k]) setadd(shift, k);
        s.cuthead[nrcut] = i;
        s.cuttail[nrcut] = j;
        s.cutarc[nrcut] = adjarc[e];
        ++nrcut;
      } else {
        merge(i, j);
      }
    }
    return closed;
  }

  // Step 5: every activity ends in one group: that of a cut head or of an
  // activity still open, and its owner is that group's head. owner holds, for
  // each merged activity, the group it was merged into; that group's head
  // closed later or never, so going back over the closings settles every owner.
  void settleowners() {
    for (int c = nrclosed - 1; c >= 0; --c) {
      int k = closeorder[c];
      owner[k] = owner[owner[k]];
    }
    s.nrcut = nrcut;
  }
};

} // namespace

void recursivesearch(const project &p, searchstate &s, double interest) {
  searchrun run(p, s);
  run.start(interest);
  run.neighbours();
  run.putupall();
  // Sweeps, a first pass and then a second pass each, until one closes nothing.
  for (;;) {
    int closed = run.firstpass();
    closed += run.secondpass();
    if (closed == 0) break;
  }
  run.settleowners();
}

} // namespace quorrel
