/*
 * Ends the program once a QCHECK condition proves false.
 */
#include "search/check.h"

#include <cstdio>
#include <cstdlib>

namespace quorrel {

void checkfailed(const char *condition, const char *unit, int line) {
  // abort need not flush buffered output.
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, unit, line);
  std::abort();
}

} // namespace quorrel
