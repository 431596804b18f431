#include "instance/project.h"

#include <algorithm>

project::project(int capacity)
    : maxact(capacity), dur(capacity + 1), st(capacity + 1), nrsuc(capacity + 1), cf(capacity + 1),
      sucbuf(static_cast<std::size_t>(capacity + 1) * capacity),
      distbuf(static_cast<std::size_t>(capacity + 1) * (capacity + 1), nolag) {
  for (int k = 0; k <= maxact; ++k) dist(k, k) = 0;
}

void project::resetdist() {
  // Entries outside rows and columns 0..distused-1 were never written since the
  // last reset, so clearing the used square gives the same matrix as a full reset.
  int n = std::max(distused, nract);
  n = std::min(n, maxact + 1);
  for (int k = 0; k < n; ++k) {
    std::fill_n(&dist(k, 0), n, nolag);
    dist(k, k) = 0;
  }
  distused = n;
}
