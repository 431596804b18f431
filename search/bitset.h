// Bit sets of activities: activity i sits in word i/32 at bit i%32, and a set
// of the current instance uses its first nrbin words. Every walk over a set
// visits its members from the highest index down; that order decides ties all
// through the search.
#pragma once

#include <cstdint>

namespace quorrel {

using word = std::uint32_t;

extern word bit[1001];   // bit[k] = 2^k for k < 32; 0 above
extern int hibit[65536]; // index of the highest set bit of each 16-bit value

// Fills bit and hibit on the first call; later calls, from any thread, find them
// filled. The contents never change.
void buildbittables();

inline int highbit(word x) { return (x >> 16) != 0 ? hibit[x >> 16] + 16 : hibit[x]; }

// A shift, not the table: the tests of the shift step run once per arc.
inline void setadd(word *s, int i) { s[i >> 5] |= word{1} << (i & 31); }
inline void settoggle(word *s, int i) { s[i >> 5] ^= word{1} << (i & 31); }
inline bool settest(const word *s, int i) { return ((s[i >> 5] >> (i & 31)) & 1u) != 0; }

inline bool setempty(const word *s, int nrbin) {
  for (int w = nrbin - 1; w >= 0; --w)
    if (s[w] != 0) return false;
  return true;
}

inline void setclear(word *s, int nrbin) {
  for (int w = 0; w < nrbin; ++w) s[w] = 0;
}

// Visits the members of a (of a AND b, when b is given) in decreasing index.
// `visit(k)` returns false to stop the walk. The walk consumes a copy of each
// word, so changes that `visit` makes to the sets do not alter which members
// of the current word it visits.
template <class F> inline void setwalk(const word *a, const word *b, int nrbin, F visit) {
  for (int w = nrbin - 1; w >= 0; --w) {
    word x = b != nullptr ? a[w] & b[w] : a[w];
    while (x != 0) {
      int k = highbit(x);
      x ^= bit[k];
      if (!visit(32 * w + k)) return;
    }
  }
}

} // namespace quorrel
