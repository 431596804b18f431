// Work lists of activities as 64-bit words: activity i at bit i%64 of word
// i/64. The relaxation of the earliest starts, the growing of the tree and the
// recursive search each keep the activities they still have to look at so.
#pragma once

#include <cstdint>

namespace quorrel {

using bits64 = std::uint64_t;

inline int nrwords64(int n) { return (n + 63) >> 6; }

inline void addwork(bits64 *list, int i) { list[i >> 6] |= bits64{1} << (i & 63); }

// The lowest member of word w, which is not 0, taken out of it.
inline int takelowest(bits64 *list, int w) {
  int i = 64 * w + __builtin_ctzll(list[w]);
  list[w] &= list[w] - 1;
  return i;
}

} // namespace quorrel
