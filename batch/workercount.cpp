#include "batch/workercount.h"

#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

int workercount() {
  const char *text = std::getenv("QUORREL_THREADS");
  if (text != nullptr && *text != 0) {
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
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
  // The cores this process may use, which taskset or a container may limit
  // below the cores of the machine.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    int n = CPU_COUNT(&cores);
    if (n >= 1) return n < maxworkers ? n : maxworkers;
  }
  unsigned n = std::thread::hardware_concurrency();
  if (n == 0) return 1;
  return n < static_cast<unsigned>(maxworkers) ? static_cast<int>(n) : maxworkers;
}
