// libFuzzer target: the bytes are one .sm benchmark file. Its activity count
// as peeked must be the count that the read gives.
#include "instance/project.h"
#include "instance/readbenchmark.h"
#include "tests/fuzz/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const char *path = fuzzfile(data, size, "sm");
  const int n = peeksm(path);
  // A count beyond what a fuzz input can hold would only measure the allocator.
  project p(n > 2 && n < 100000 ? n : 2);
  diagnosis d;
  benchmarkresources r;
  const bool read = readsm(p, path, d, r);
  fuzzjudge(read, d, true);
  if (read && p.nract != n) fuzzfault("peeked and read activity counts differ");
  return 0;
}
