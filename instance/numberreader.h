// Reads whitespace-separated decimal integers from a file or a block of memory,
// the way "%d" reads them (leading blanks skipped, an optional sign, digits up
// to the first other character), but through a fixed buffer and with the line
// number of every number, so that a malformed file can be reported precisely.
#pragma once

#include <cstddef>
#include <cstdio>

struct numberreader {
  enum result { ok = 0, notanumber, endoffile, outofrange, unreadable };

  bool openfile(const char *name); // false when the file cannot be opened
  void openmemory(const char *data, std::size_t size);
  bool rewind(); // back to the first byte, for a second pass
  void close();
  result next(int &value);

  int line = 1; // line of the last number read, or of the fault

private:
  bool fill();
  int peek();

  std::FILE *file = nullptr;
  const char *mem = nullptr;
  std::size_t memsize = 0;
  bool failed = false;
  std::size_t pos = 0, len = 0;
  char buf[1 << 16];
};

const char *explain(numberreader::result r);
