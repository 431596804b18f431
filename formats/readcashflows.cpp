#include "formats/readcashflows.h"

#include "instance/loadfile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorrel {

namespace {

// Magnitude limit of a cash flow, as in a project file.
constexpr double maxcashflow = 1e15;

std::string trimmed(const std::string &s) {
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits with a sign in front at most: "0x10" and "12abc" are none.
bool wholenumber(const std::string &s, long long &v) {
  std::size_t k = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (k == s.size()) return false;
  for (std::size_t i = k; i < s.size(); ++i)
    if (!digit(s[i])) return false;
  errno = 0;
  v = std::strtoll(s.c_str(), nullptr, 10);
  return errno == 0;
}

// A decimal number, as a spreadsheet writes one: a sign, digits with a point,
// an exponent; strtod alone would also take "0x10", "inf" and "nan".
bool decimal(const std::string &s, double &v) {
  std::size_t k = 0, digits = 0;
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
  for (; k < s.size() && digit(s[k]); ++k) ++digits;
  if (k < s.size() && s[k] == '.')
    for (++k; k < s.size() && digit(s[k]); ++k) ++digits;
  if (digits == 0) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    std::size_t at = k;
    for (; k < s.size() && digit(s[k]); ++k) {
    }
    if (k == at) return false;
  }
  if (k != s.size()) return false;
  v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v);
}

// A header names the two columns: two words, neither a number, the first
// beginning with a letter (perhaps quoted). A first line such as "0x10,5"
// is a faulty line, not a header.
bool header(const std::string &a, const std::string &c) {
  double v = 0;
  std::size_t k = !a.empty() && a[0] == '"' ? 1 : 0;
  return k < a.size() && std::isalpha(static_cast<unsigned char>(a[k])) != 0 && !decimal(c, v);
}

} // namespace

namespace {

// The file's text, or false with the reason, which names the file as the
// cash-flow file: the instance it goes with may well be there.
bool loadcsv(const char *path, std::string &text, std::size_t limit, diagnosis &d) {
  // A FIFO is not waited for.
  switch (loadfile(path, text, limit)) {
  case loaded::ok: break;
  case loaded::cannotopen:
    d.set(failure::badfile, "the cash-flow file %s: %s", path, std::strerror(errno));
    return false;
  case loaded::unreadable:
    d.set(failure::badfile, "the cash-flow file %s cannot be read", path);
    return false;
  }
  if (utf16(text)) {
    d.set(failure::badfile, "%s: %s", path, utf16text);
    return false;
  }
  return true;
}

} // namespace

bool cashflowfile(const char *path, diagnosis &d) {
  std::string head;
  return loadcsv(path, head, 64, d);
}

bool readcashflows(const char *path, int nract, int first, std::vector<double> &cf,
                   std::string &note, diagnosis &d) {
  std::string text;
  if (!loadcsv(path, text, static_cast<std::size_t>(-1), d)) return false;

  std::vector<double> read(static_cast<std::size_t>(nract), 0.0);
  std::vector<int> given(static_cast<std::size_t>(nract), 0); // the line that gave it
  int line = 0, count = 0;
  bool firstline = true; // the first line that is not blank, which may be a header
  // A spreadsheet's export may start with a byte-order mark.
  for (std::size_t from = textstart(text); from < text.size();) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    std::string l = text.substr(from, to - from);
    from = to + 1;
    ++line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.find('\0') != std::string::npos) {
      d.set(failure::badfile, "%s: line %d: a NUL byte, where text is expected", path, line);
      return false;
    }
    if (trimmed(l).empty()) continue;
    const bool mayheader = firstline;
    firstline = false;
    std::size_t comma = l.find(',');
    if (comma == std::string::npos || l.find(',', comma + 1) != std::string::npos) {
      d.set(failure::badfile, "%s: line %d: \"activity,cashflow\" is expected, two fields", path,
            line);
      return false;
    }
    std::string a = trimmed(l.substr(0, comma)), c = trimmed(l.substr(comma + 1));
    long long k;
    if (!wholenumber(a, k)) {
      if (mayheader && header(a, c)) continue;
      d.set(failure::badfile, "%s: line %d: the activity \"%s\" is not a whole number", path, line,
            a.c_str());
      return false;
    }
    const long long last = nract - 1LL + first;
    if (k < first || k > last) {
      d.set(failure::badfile, "%s: line %d: activity %lld lies outside the instance's %d..%lld",
            path, line, k, first, last);
      return false;
    }
    double v = 0;
    if (!decimal(c, v) || std::fabs(v) > maxcashflow) {
      d.set(failure::badfile,
            "%s: line %d: the cash flow \"%s\" of activity %lld is not a number within %g..%g",
            path, line, c.c_str(), k, -maxcashflow, maxcashflow);
      return false;
    }
    std::size_t i = static_cast<std::size_t>(k - first);
    if (given[i] != 0) {
      d.set(failure::badfile, "%s: line %d: activity %lld is given on line %d already", path, line,
            k, given[i]);
      return false;
    }
    given[i] = line;
    read[i] = v;
    ++count;
  }
  if (count == 0) {
    d.set(failure::badfile, "%s: no cash flow: the file has no line \"activity,cashflow\"", path);
    return false;
  }
  // The dummies' cash flows are 0 unless given; a real activity left out is
  // more likely a slip than meant.
  note.clear();
  for (int i = 1; i + 1 < nract; ++i)
    if (given[static_cast<std::size_t>(i)] == 0) {
      note = std::string(path) + ": " + std::to_string(count) + " of " + std::to_string(nract) +
             " activities given; the others have cash flow 0";
      break;
    }
  cf = std::move(read);
  return true;
}

} // namespace quorrel
