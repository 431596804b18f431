// How a command spreads its inputs: over the threads of this machine
// (--jobs N, all its cores by default), and over several machines (--shard K/N:
// this run takes only the K-th of N contiguous parts of the inputs). Rows come
// out in the order of the inputs either way, so the outputs of parts 1..N,
// concatenated in that order, are the rows of one run over all the inputs.
#pragma once

#include <cstddef>

#include "tools/cli/options.h"

namespace quorrel {

struct spread {
  int jobs = 1;
  int part = 1, parts = 1;

  // Takes --jobs and --shard from `o`; false, with a complaint, when one is
  // malformed. Without --jobs, every core this process may use.
  bool read(options &o);

  // The inputs from(count) up to, not including, to(count) of `count` make this part.
  std::size_t from(std::size_t count) const;
  std::size_t to(std::size_t count) const;

  // Only the first part writes the header line, so the parts join by concatenation.
  bool header() const { return part == 1; }
};

// The lines of --help for both options, of a command over files and of one
// over the points of a sweep.
extern const char *const spreadhelp;
extern const char *const sweepspreadhelp;

} // namespace quorrel
