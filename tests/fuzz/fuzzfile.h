// The readers of the other formats take a path: the fuzz input is written to
// a file of this process's own, and a reader's outcome is judged the same way
// for each. A case fails when a reader that gives up says no reason, or one
// of a kind it may not give.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "instance/failure.h"

using namespace quorrel;

// The bytes in a file of their own (the same one for every input of a run).
inline const char *fuzzfile(const std::uint8_t *data, std::size_t size, const char *extension) {
  static const std::string path = "/tmp/quorrel-fuzz-" + std::to_string(getpid()) + "." + extension;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path.c_str();
}

// Ends the run abnormally, so that libFuzzer keeps the input.
[[noreturn]] inline void fuzzfault(const char *what) {
  std::fprintf(stderr, "quorrel-fuzz: %s\n", what);
  std::abort();
}

// A reader's outcome: read, or refused with a reason of an allowed kind.
inline void fuzzjudge(bool read, const diagnosis &d, bool toomanyallowed) {
  if (read) return;
  if (d.reason[0] == '\0') fuzzfault("a file refused without a reason");
  if (d.kind != failure::badfile && d.kind != failure::notfound &&
      !(toomanyallowed && d.kind == failure::toomany))
    fuzzfault("a file refused with a failure that a reader does not give");
}
