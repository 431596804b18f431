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

bool wholenumber(const std::string &s, long long &v) {
  if (s.empty()) return false;
  char *end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

} // namespace

bool readcashflows(const char *path, int nract, int first, std::vector<double> &cf, diagnosis &d) {
  // A FIFO is not waited for.
  std::string text;
  switch (loadfile(path, text)) {
  case loaded::ok: break;
  case loaded::cannotopen:
    d.set(failure::notfound, "%s: %s", path, std::strerror(errno));
    return false;
  case loaded::unreadable: d.set(failure::notfound, "%s: cannot be read", path); return false;
  }

  std::vector<double> read(static_cast<std::size_t>(nract), 0.0);
  std::vector<int> given(static_cast<std::size_t>(nract), 0); // the line that gave it
  int line = 0;
  // A spreadsheet's export may start with a byte-order mark.
  for (std::size_t from = textstart(text); from < text.size();) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    std::string l = text.substr(from, to - from);
    from = to + 1;
    ++line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (trimmed(l).empty()) continue;
    std::size_t comma = l.find(',');
    if (comma == std::string::npos || l.find(',', comma + 1) != std::string::npos) {
      d.set(failure::badfile, "%s: line %d: \"activity,cashflow\" is expected, two fields", path,
            line);
      return false;
    }
    std::string a = trimmed(l.substr(0, comma)), c = trimmed(l.substr(comma + 1));
    long long k;
    if (!wholenumber(a, k)) {
      if (line == 1) continue; // the header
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
    char *end = nullptr;
    double v = std::strtod(c.c_str(), &end);
    if (c.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > maxcashflow) {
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
  }
  cf = std::move(read);
  return true;
}

} // namespace quorrel
