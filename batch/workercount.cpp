/*
 * Takes the worker count from the environment or the usable cores, the latter limited by
 * fitaddressspace and maxworkers.
 */
#include "batch/workercount.h"

#include "util/runinorder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace quorrel {

int workercount() {
  const char *text = std::getenv("QUORREL_THREADS");
  if (text != nullptr && *text != 0) {
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    // Text without digits, trailing characters as in "4x" and overflow each fail their own test; 0
    // and 1025 fail the range.
    if (end == text || *end != 0 || errno == ERANGE || v < 1 || v > maxworkers) {
      std::fflush(stdout);
      std::fprintf(stderr,
                   "\nquorrel: QUORREL_THREADS=\"%s\": the number of workers must be a whole "
                   "number from 1 to %d\n",
                   text, maxworkers);
      std::exit(2);
    }
    return static_cast<int>(v);
  }
  const int n = fitaddressspace(usablecores());
  return n < maxworkers ? n : maxworkers;
}

} // namespace quorrel
