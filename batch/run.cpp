/*
 * Gives the batch its millisecond clock and a common exit with status 1 for files that fail.
 */
#include "batch/run.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quorrel {

long long clockms() {
  // Set by the first call, which is why main calls clockms before the dialogue.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

void fileerror(const char *name) { fileerror(name, errno); }

void fileerror(const char *name, int error) {
  std::fflush(stdout);
  std::fprintf(stderr, "\nquorrel: %s: %s\n", name, std::strerror(error));
  std::exit(1);
}

} // namespace quorrel
