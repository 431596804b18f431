// Reads whitespace-separated decimal integers from a file or a block of memory,
// the way "%d" reads them (leading blanks skipped, an optional sign, digits up
// to the first other character). The whole file is read into one buffer first,
// which a reader kept for a run reuses, and the numbers are scanned from it as
// often as the caller needs. A UTF-8 byte-order mark in front is skipped. The
// line of a number or of a fault is counted only when a message asks for it.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

namespace quorrel {

// The bytes that "%d" skips in front of a number, one lookup per byte; the
// compiler makes the table.
struct blanktable {
  bool of[256] = {};
  constexpr blanktable() {
    of[static_cast<unsigned char>(' ')] = true;
    for (int c = '\t'; c <= '\r'; ++c) of[c] = true;
  }
};
inline constexpr blanktable blanks{};

struct numberreader {
  enum result { ok = 0, notanumber, endoffile, outofrange, unreadable };

  // A copy (of a project, which holds its reader) takes no text along: the
  // buffer belongs to the reader that filled it, and a copy starts unopened.
  numberreader() = default;
  numberreader(const numberreader &) {}
  numberreader &operator=(const numberreader &other) {
    if (this != &other) close();
    return *this;
  }

  bool openfile(const char *name); // false when the file cannot be opened
  void openmemory(const char *data, std::size_t size);
  void rewind(); // back to the first number, for a further pass
  void close();
  result next(int &value);

  // Line of the last number read, or of the fault; at the end of the file,
  // the line of the last number.
  int line() const;
  // The byte where a number was expected (after notanumber).
  unsigned char badbyte() const { return static_cast<unsigned char>(*mark); }

  // Numbers a reader keeps between its passes over the file, so that the
  // second pass need not scan the text again; reused like the text.
  std::vector<int> kept;

private:
  static bool blank(char c) { return blanks.of[static_cast<unsigned char>(c)]; }

  std::string text;           // the file, followed by the string's terminating NUL
  const char *cur = nullptr;  // next byte to scan
  const char *mark = nullptr; // start of the last number or fault
  bool failed = false;        // the file exists but cannot be read
};

const char *explain(numberreader::result r);

inline numberreader::result numberreader::next(int &value) {
  const char *p = cur;
  const char *const end = text.data() + text.size();
  mark = p;              // the end of the file is reported on the line of the last number
  while (blank(*p)) ++p; // the NUL after the text is no blank
  if (p == end) return failed ? unreadable : endoffile;
  mark = p;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
  if (d > 9) {
    cur = p;
    return notanumber;
  }
  // Once the value is out of range it stops growing, which keeps it inside
  // 64 bits however many digits follow.
  long long v = d;
  while ((d = static_cast<unsigned char>(*++p) - unsigned{'0'}) <= 9)
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + d;
  cur = p;
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return outofrange;
  value = static_cast<int>(v);
  return ok;
}

} // namespace quorrel
