// libFuzzer target: the bytes are one project file (JSON). Its activity count
// as peeked must be the count that the read gives, and a read project has its
// start and end.
#include "formats/readproject.h"
#include "instance/project.h"
#include "tests/fuzz/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const char *path = fuzzfile(data, size, "json");
  const int n = peekproject(path);
  project p(n > 2 ? n : 2);
  projectinfo info;
  diagnosis d;
  const bool read = readproject(path, p, info, d);
  fuzzjudge(read, d, true);
  if (read && (p.nract != n || p.nract < 2)) fuzzfault("peeked and read activity counts differ");
  return 0;
}
