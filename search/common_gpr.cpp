// Bit tables, the search state and its reset for each instance.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "search/check.h"
#include "search/common.h"

word bit[1001];
int hibit[65536];

void buildbittables() {
  // Filled once, by whichever thread comes first; every other caller waits
  // for it and only reads them afterwards, as the contents never change.
  static std::once_flag filled;
  std::call_once(filled, [] {
    word v = 1;
    for (int k = 0; k <= 1000; ++k) {
      bit[k] = v;
      v <<= 1; // logical: bits leave at the top, so bit[32..1000] = 0
    }
    hibit[0] = 0;
    for (int k = 15; k >= 0; --k)
      for (word m = bit[k + 1] - 1; m >= bit[k]; --m) hibit[m] = k;
  });
}

void checkfailed(const char *condition, const char *unit, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, unit, line);
  std::abort();
}

void resetsearch(project &p, searchstate &s) {
  s.nriter = 0;
  s.npv = 0.0;
  // nract/32 rounded up, for every count that can occur
  s.nrbin = static_cast<int>(p.nract / 32.0 + 0.9999);
  QCHECK(s.nrbin <= s.maxbin, "nrbin<=maxbin", "common_gpr");
  for (int i = p.nract - 1; i >= 0; --i) {
    s.warm[i] = p.st[i]; // buildtree may start its relaxation from it
    p.st[i] = nostart;
  }
  s.cleartree();
  // Room for the arcs of the network and the deadline arc; the tables only
  // grow, so a run of instances of one size allocates once.
  const std::size_t arcs = static_cast<std::size_t>(p.nrarcs()) + 1;
  if (s.archead.size() < arcs)
    for (std::vector<int> *v : {&s.archead, &s.arclag, &s.arctail, &s.predarc}) v->resize(arcs);
  s.nrcut = 0;
  s.arcfirst[0] = 0;
  s.arcfirst[p.nract] = 0; // no network until buildtree
}

searchstate::searchstate(int capacity)
    : maxact(capacity), maxbin(capacity / 32 + 2), warm(capacity + 1),
      ttail(2 * static_cast<std::size_t>(capacity + 1)), thead(ttail.size()), tdead(ttail.size()),
      arcfirst(capacity + 2), predfirst(capacity + 2), predat(capacity + 1), intree(capacity + 1),
      treenow(capacity / 64 + 2), treenext(treenow.size()), shiftset(maxbin + 1),
      owner(capacity + 1), groupfirst(capacity + 1), grouplast(capacity + 1),
      groupnext(capacity + 1), cuthead(capacity + 1), cuttail(capacity + 1), cutarc(capacity + 1),
      dcf(capacity + 1), dcfcf(capacity + 1), dcfval(capacity + 1), dcfat(capacity + 1),
      dcfknown(capacity + 1), adjfirst(capacity + 2), adjmid(capacity + 2),
      adj(2 * static_cast<std::size_t>(capacity + 1)), adjarc(adj.size()), sucfill(capacity + 1),
      predfill(capacity + 1), opensuc(capacity + 1), openpred(capacity + 1),
      pending1(capacity / 64 + capacity / 4096 + 4), pending2(pending1.size()),
      isopen(capacity + 1), closeorder(capacity + 1), cutslot(capacity + 1),
      bestslack(capacity + 1), bestarc(capacity + 1), heap(capacity + 1), heappos(capacity + 1) {
  buildbittables();
}
