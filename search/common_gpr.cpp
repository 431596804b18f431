// Bit tables, the search state and its reset for each instance.
#include <cstdio>
#include <cstdlib>

#include "search/check.h"
#include "search/common.h"

word bit[1001];
int hibit[65536];

void buildbittables() {
  word v = 1;
  for (int k = 0; k <= 1000; ++k) {
    bit[k] = v;
    v <<= 1; // logical: bits leave at the top, so bit[32..1000] = 0
  }
  hibit[0] = 0;
  for (int k = 15; k >= 0; --k)
    for (word m = bit[k + 1] - 1; m >= bit[k]; --m) hibit[m] = k;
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
  int maxbin = s.maxbin;
  QCHECK(s.nrbin <= maxbin, "nrbin<=maxbin", "common_gpr");
  for (int i = p.nract - 1; i >= 0; --i) {
    p.st[i] = nostart;
    setclear(s.treesuc(i), s.nrbin);
    setclear(s.treepred(i), s.nrbin);
  }
}

searchstate::searchstate(int capacity)
    : maxact(capacity), maxbin(capacity / 32 + 2), shiftset(maxbin + 1), openset(maxbin + 1),
      owner(capacity + 1), dcf(capacity + 1), intree(capacity + 1),
      treesucbuf(static_cast<std::size_t>(capacity + 1) * (maxbin + 1)),
      treepredbuf(treesucbuf.size()), subtreebuf(treesucbuf.size()) {
  buildbittables();
}
