// libFuzzer target: the bytes are a file of given cash flows, for an instance
// of as many activities as the first byte says, numbered from 0 or 1 as its
// lowest bit says. A read gives one finite cash
// flow per activity; a refusal leaves the cash flows as they were.
#include <cmath>
#include <string>
#include <vector>

#include "formats/readcashflows.h"
#include "tests/fuzz/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const int nract = size > 0 ? 2 + data[0] : 2;
  const char *path = fuzzfile(data, size, "csv");
  const int first = size > 0 ? data[0] & 1 : 1;
  std::vector<double> cf(3, 7.0);
  std::string note;
  diagnosis d;
  const bool read = readcashflows(path, nract, first, cf, note, d);
  fuzzjudge(read, d, false);
  if (read) {
    if (cf.size() != static_cast<std::size_t>(nract)) fuzzfault("not one cash flow per activity");
    for (double c : cf)
      if (!std::isfinite(c)) fuzzfault("a cash flow that is not finite");
  } else if (cf != std::vector<double>(3, 7.0)) {
    fuzzfault("a refused file changed the cash flows");
  }
  return 0;
}
