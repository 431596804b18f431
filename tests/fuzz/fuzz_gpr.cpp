// libFuzzer target: the bytes are one instance file. Any unsound outcome
// (see fuzzcheck.h) ends the run abnormally, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static fuzzbench *bench = new fuzzbench; // tables of capacity 1000, made once
  std::string fault = bench->check(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "quorrel-fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
