/*
 * Keeps the arguments beside a mark for each that a lookup has used. The typed lookups get their
 * text from find, which marks the option and its value, then parse it and store the result only
 * when all of it is valid. What stays unmarked is split by its leading dash: words returns the
 * rest, and finish refuses the options. The marks are why both must come after the lookups.
 */
#include "tools/cli/options.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorrel {

options::options(const char *name, int argc, char **argv)
    : command(name), args(argv, argv + argc), used(static_cast<std::size_t>(argc), false) {}

namespace {

// True when `arg` is "--name" (inlinevalue false) or "--name=..." (inlinevalue true).
bool names(const std::string &arg, const char *name, bool &inlinevalue) {
  std::size_t n = std::strlen(name);
  // The text must have room for the two dashes and the name before it is compared.
  if (arg.size() < n + 2 || arg.compare(0, 2, "--") != 0 || arg.compare(2, n, name) != 0)
    return false;
  if (arg.size() == n + 2) {
    inlinevalue = false;
    return true;
  }
  // Another character here means a longer name: looking for "deadline" does not match
  // "--deadline-offset".
  inlinevalue = arg[n + 2] == '=';
  return inlinevalue;
}

bool wholenumber(const char *s, long long &v) {
  if (*s == '\0') return false;
  char *end = nullptr;
  // strtoll reports overflow only through errno, and a success does not clear it, so an older
  // error would count against this number.
  errno = 0;
  v = std::strtoll(s, &end, 10);
  return errno == 0 && *end == '\0';
}

} // namespace

const char *options::find(const char *name, bool &missing) {
  missing = false;
  const char *value = nullptr;
  // Runs on after a match, so that repeats are marked too and the last one wins.
  for (std::size_t k = 0; k < args.size(); ++k) {
    bool inlinevalue = false;
    if (used[k] || !names(args[k], name, inlinevalue)) continue;
    used[k] = true;
    if (inlinevalue) {
      // Skips the two dashes, the name and the equals sign: for "--jobs=4" that is 4 + 3 = 7, the
      // position of the "4". The pointer stays valid because args is not changed after
      // construction.
      value = args[k].c_str() + std::strlen(name) + 3;
      missing = false;
    } else if (k + 1 < args.size()) {
      // The next word is the value even when it starts with a dash, which lets "--deadline-offset
      // -5" work.
      used[k + 1] = true;
      value = args[k + 1].c_str();
      ++k;
      missing = false;
    } else {
      // An earlier value may already be set, so callers test missing before they use the result.
      missing = true;
    }
  }
  if (missing) complain("--%s needs a value", name);
  return value;
}

bool options::flag(const char *name) {
  bool found = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    bool inlinevalue = false;
    // "--name=..." is not taken as a flag; it stays unmarked, for finish to refuse.
    if (!used[k] && names(args[k], name, inlinevalue) && !inlinevalue) {
      used[k] = true;
      found = true;
    }
  }
  return found;
}

bool options::help() {
  bool found = flag("help");
  for (std::size_t k = 0; k < args.size(); ++k)
    if (!used[k] && args[k] == "-h") {
      used[k] = true;
      found = true;
    }
  return found;
}

// Ignores the marks, so the answer is the same before and after the lookups.
bool options::given(const char *name) const {
  for (std::size_t k = 0; k < args.size(); ++k) {
    bool inlinevalue = false;
    if (names(args[k], name, inlinevalue)) return true;
  }
  return false;
}

bool options::text(const char *name, std::string &v) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s != nullptr) v = s;
  return true;
}

bool options::integer(const char *name, int &v, int lo, int hi) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s == nullptr) return true;
  long long x;
  // The range is tested on the long long, before the cast to int could change the value.
  if (!wholenumber(s, x) || x < lo || x > hi) {
    complain("--%s needs a whole number from %d to %d, not \"%s\"", name, lo, hi, s);
    return false;
  }
  v = static_cast<int>(x);
  return true;
}

bool options::real(const char *name, double &v, double lo, double hi) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s == nullptr) return true;
  char *end = nullptr;
  double x = std::strtod(s, &end);
  // Written as "not within" because NaN, which strtod accepts, fails both comparisons and is
  // refused this way.
  if (*s == '\0' || *end != '\0' || !(x >= lo && x <= hi)) {
    complain("--%s needs a number from %g to %g, not \"%s\"", name, lo, hi, s);
    return false;
  }
  v = x;
  return true;
}

namespace {

// The parts of `s` between its commas.
std::vector<std::string> commaparts(const std::string &s) {
  std::vector<std::string> parts;
  // Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part, so
  // the lists refuse both.
  for (std::size_t from = 0;;) {
    std::size_t comma = s.find(',', from);
    parts.push_back(s.substr(from, comma == std::string::npos ? comma : comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

} // namespace

bool options::integerlist(const char *name, std::vector<int> &v, int lo, int hi) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s == nullptr) return true;
  // Collected apart, so that a bad part late in the list leaves v as it was.
  std::vector<int> got;
  for (const std::string &part : commaparts(s)) {
    long long x;
    if (!wholenumber(part.c_str(), x) || x < lo || x > hi) {
      complain("--%s needs whole numbers from %d to %d, separated by commas, not \"%s\"", name, lo,
               hi, s);
      return false;
    }
    got.push_back(static_cast<int>(x));
  }
  v = got;
  return true;
}

bool options::reallist(const char *name, std::vector<double> &v, double lo, double hi) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s == nullptr) return true;
  std::vector<double> got;
  for (const std::string &part : commaparts(s)) {
    char *end = nullptr;
    double x = std::strtod(part.c_str(), &end);
    // An empty part needs its own test: strtod reads nothing there, and end already stands on the
    // closing zero.
    if (part.empty() || *end != '\0' || !(x >= lo && x <= hi)) {
      complain("--%s needs numbers from %g to %g, separated by commas, not \"%s\"", name, lo, hi,
               s);
      return false;
    }
    got.push_back(x);
  }
  v = got;
  return true;
}

bool options::integers(const char *name, int *v, int count, int lo, int hi) {
  bool missing;
  const char *s = find(name, missing);
  if (missing) return false;
  if (s == nullptr) return true;
  std::vector<int> got;
  std::string rest = s;
  bool ok = true;
  for (std::size_t from = 0; ok;) {
    std::size_t comma = rest.find(',', from);
    std::string part = rest.substr(from, comma == std::string::npos ? comma : comma - from);
    long long x;
    ok = wholenumber(part.c_str(), x) && x >= lo && x <= hi;
    if (ok) got.push_back(static_cast<int>(x));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // Too few and too many are both refused; v must have room for count numbers.
  if (!ok || static_cast<int>(got.size()) != count) {
    complain("--%s needs %d whole numbers from %d to %d separated by commas, not \"%s\"", name,
             count, lo, hi, s);
    return false;
  }
  for (int k = 0; k < count; ++k) v[k] = got[static_cast<std::size_t>(k)];
  return true;
}

std::vector<std::string> options::words() const {
  std::vector<std::string> w;
  // A lone "-" or an empty argument is a word; "-5" is not, and finish refuses it.
  for (std::size_t k = 0; k < args.size(); ++k)
    if (!used[k] && (args[k].size() < 2 || args[k][0] != '-')) w.push_back(args[k]);
  return w;
}

bool options::finish() const {
  for (std::size_t k = 0; k < args.size(); ++k)
    if (!used[k] && args[k].size() >= 2 && args[k][0] == '-') {
      complain("unknown option \"%s\" (see --help)", args[k].c_str());
      return false;
    }
  return true;
}

// The newline is added here, so fmt comes without one.
void options::complain(const char *fmt, ...) const {
  std::fprintf(stderr, "quorrel-tool %s: ", command.c_str());
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

} // namespace quorrel
