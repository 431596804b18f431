// The lookup tables of the bit sets.
#include <mutex>

#include "search/bitset.h"

namespace quorrel {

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

} // namespace quorrel
