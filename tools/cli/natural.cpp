/*
 * Compares two names in step, a run of digits against a run of digits and otherwise one character
 * at a time; the first difference decides.
 */
#include "tools/cli/natural.h"

#include <cctype>

namespace quorrel {

bool natural(const std::string &a, const std::string &b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (da && db) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      // The last digit always stays, so "000" is compared as "0".
      std::size_t iz = i, jz = j; // leading zeros carry no value
      while (iz + 1 < ie && a[iz] == '0') ++iz;
      while (jz + 1 < je && b[jz] == '0') ++jz;
      // Without leading zeros the longer run is the larger number, 10 over 9; nothing is
      // converted, so no run is too long.
      if (ie - iz != je - jz) return ie - iz < je - jz;
      int c = a.compare(iz, ie - iz, b, jz, je - jz);
      if (c != 0) return c < 0;
      i = ie;
      j = je;
    } else {
      int ca = std::tolower(static_cast<unsigned char>(a[i]));
      int cb = std::tolower(static_cast<unsigned char>(b[j]));
      if (ca != cb) return ca < cb;
      ++i;
      ++j;
    }
  }
  // One name is used up here, and it goes first: "D1" before "D1a".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // "D01" and "D1" get here; byte order keeps different names from comparing as equal.
  return a < b;
}

} // namespace quorrel
