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
  static bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') {
    cur = p;
    return notanumber;
  }
  long long v = 0;
  bool big = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (!big) {
      v = v * 10 + (*p - '0');
      if (v > static_cast<long long>(INT_MAX) + 1) big = true;
    }
  }
  cur = p;
  if (negative) v = -v;
  if (big || v > INT_MAX || v < INT_MIN) return outofrange;
  value = static_cast<int>(v);
  return ok;
}
