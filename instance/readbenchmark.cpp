// The two benchmark formats are read whole into plain lists first and then
// moved into the project tables, so a malformed file leaves the tables alone
// and every duration is known before the first lag is converted.
#include "instance/readbenchmark.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "instance/loadfile.h"
#include "instance/readgpr.h"

namespace quorrel {

namespace {

// Decimal integers and marker words in the text of a file, with line numbers
// for the complaints. A line ends at LF, CR LF or a lone CR.
struct scanner {
  diagnosis &d;
  std::string text;
  std::size_t pos = 0;
  int line = 1;
  bool brackets = false; // .sch: lags stand in [ ], which then count as blanks

  explicit scanner(diagnosis &diag) : d(diag) {}

  // Reads the file, or its first `limit` bytes, and skips a byte-order mark.
  // False (notfound) when it cannot.
  bool load(const char *path, std::size_t limit = static_cast<std::size_t>(-1)) {
    switch (loadfile(path, text, limit)) {
    case loaded::ok: break;
    case loaded::cannotopen: d.set(failure::notfound, "cannot open the file"); return false;
    case loaded::unreadable: d.set(failure::notfound, "cannot read the file"); return false;
    }
    pos = textstart(text);
    return true;
  }

  int peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }

  void step() {
    char c = text[pos++];
    if (c == '\n' || (c == '\r' && peek() != '\n')) ++line;
  }

  static bool inlineblank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

  bool blank(char c) const {
    return c == ' ' || (c >= '\t' && c <= '\r') || (brackets && (c == '[' || c == ']'));
  }

  bool fail(const char *fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    char what[200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(what, sizeof what, fmt, ap);
    va_end(ap);
    d.set(failure::badfile, "line %d: %s", line, what);
    return false;
  }

  // The next whole number, which must lie within lo..hi; `what` names it.
  bool number(int &v, const char *what, int lo, int hi) {
    while (pos < text.size() && blank(text[pos])) step();
    if (pos == text.size()) return fail("the file ends where %s is expected", what);
    const char *c = text.c_str(); // the NUL after the text ends the digits
    std::size_t at = pos;
    const bool negative = c[at] == '-';
    if (c[at] == '-' || c[at] == '+') ++at;
    const std::size_t digits = at;
    long long x = 0;
    for (; c[at] >= '0' && c[at] <= '9'; ++at)
      if (x <= 100000000000LL) x = x * 10 + (c[at] - '0');
    if (at == digits || (at < text.size() && !blank(c[at]))) {
      // The first byte that no number can hold; a sign without digits is named itself.
      char shown[16];
      return fail("unexpected %s where %s is expected",
                  showbyte(static_cast<unsigned char>(c[at == digits ? pos : at]), shown), what);
    }
    pos = at;
    if (negative) x = -x;
    if (x < lo || x > hi) return fail("%s %lld lies outside %d..%d", what, x, lo, hi);
    v = static_cast<int>(x);
    return true;
  }

  // Moves past the next occurrence of `marker`, letter case aside; a blank of
  // the marker stands for any run of blanks on one line.
  bool find(const char *marker) {
    for (std::size_t at = pos; at < text.size(); ++at) {
      std::size_t t = at;
      const char *m = marker;
      while (*m != '\0' && t < text.size()) {
        if (*m == ' ') {
          if (!inlineblank(text[t])) break;
          while (t < text.size() && inlineblank(text[t])) ++t;
          ++m;
        } else if (std::tolower(static_cast<unsigned char>(text[t])) ==
                   std::tolower(static_cast<unsigned char>(*m))) {
          ++t;
          ++m;
        } else {
          break;
        }
      }
      if (*m == '\0') {
        while (pos < t) step();
        return true;
      }
    }
    return fail("\"%s\" is missing", marker);
  }

  void nextline() {
    while (peek() >= 0 && peek() != '\n' && peek() != '\r') step();
    if (peek() == '\r') step();
    if (peek() == '\n') step();
  }

  // Skips the lines of text (column heads, rules of dashes) up to the first
  // line that begins with a number.
  void tonumberline() {
    for (;;) {
      std::size_t at = pos;
      while (at < text.size() && inlineblank(text[at])) ++at;
      if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
      if (at >= text.size() || std::isdigit(static_cast<unsigned char>(text[at]))) return;
      nextline();
    }
  }
};

// A benchmark instance as its file gives it; activity i of the lists is index i.
struct benchfile {
  int nract = 0, nrres = 0;
  int renewable = 0; // the first `renewable` of the nrres resource types
  std::vector<int> dur;
  std::vector<std::vector<int>> succ, lag; // lag: only .sch, 0 for .sm
  benchmarkresources res;
};

// The activity and resource counts are known: the too-many check of readgpr.
bool sized(project &p, const benchfile &f, diagnosis &d) {
  if (f.nract <= p.maxact) return true;
  p.nract = f.nract;
  p.nrres = f.nrres;
  d.set(failure::toomany, "%d activities, more than the %d the tables hold", f.nract, p.maxact);
  return false;
}

// One relation per listed pair, of kind 1 and the given type, as readgpr
// would convert it.
void fill(project &p, const benchfile &f, lagtype type) {
  p.nract = f.nract;
  p.nrres = f.nrres;
  p.startnetwork();
  for (int i = 0; i < f.nract; ++i) p.dur[i] = f.dur[i];
  for (int i = 0; i < f.nract; ++i) {
    const std::vector<int> &s = f.succ[i];
    for (std::size_t k = 0; k < s.size(); ++k) {
      p.addarc(i, s[k]);
      addrelation(p, i, s[k], lagkind::minimal, type, f.lag[i][k]);
    }
  }
  p.settlenetwork();
  p.setresources(f.renewable);
  for (int k = 0; k < f.renewable; ++k) p.cap[k] = f.res.capacity[k];
  for (int i = 0; i < f.nract; ++i)
    for (int k = 0; k < f.renewable; ++k)
      p.req[static_cast<std::size_t>(i) * f.renewable + k] =
          f.res.request[static_cast<std::size_t>(i) * f.nrres + k];
}

// The single-mode duration records of both formats: "number mode duration
// requests...", activities numbered from `first`.
bool readdurations(scanner &in, benchfile &f, int first, const char *numbername) {
  f.res.request.assign(static_cast<std::size_t>(f.nract) * f.nrres, 0);
  for (int a = 0; a < f.nract; ++a) {
    int number = 0, mode = 0;
    if (!in.number(number, numbername, a + first, a + first) ||
        !in.number(mode, "the mode", 1, 1) || !in.number(f.dur[a], "the duration", 0, maxvalue))
      return false;
    for (int r = 0; r < f.nrres; ++r)
      if (!in.number(f.res.request[static_cast<std::size_t>(a) * f.nrres + r], "a request",
                     -maxvalue, maxvalue))
        return false;
  }
  return true;
}

// .sch: "n R N D", then per activity 0..n+1 "index modes nsucc succ... [lag]...",
// then per activity "index mode duration requests...", then the capacities.
bool parsesch(project &p, scanner &in, benchfile &f) {
  int n = 0, kinds[3] = {0, 0, 0};
  if (!in.number(n, "the number of activities", 0, 1 << 20) ||
      !in.number(kinds[0], "the renewable resource count", 0, 1000) ||
      !in.number(kinds[1], "the nonrenewable resource count", 0, 1000) ||
      !in.number(kinds[2], "the doubly constrained resource count", 0, 1000))
    return false;
  f.nract = n + 2;
  f.nrres = kinds[0] + kinds[1] + kinds[2];
  f.renewable = kinds[0];
  if (!sized(p, f, in.d)) return false;
  f.dur.assign(f.nract, 0);
  f.succ.assign(f.nract, {});
  f.lag.assign(f.nract, {});
  in.brackets = true;
  for (int a = 0; a < f.nract; ++a) {
    int index = 0, modes = 0, m = 0;
    if (!in.number(index, "the activity number", a, a) ||
        !in.number(modes, "the mode count", 1, 1) ||
        !in.number(m, "the successor count", 0, p.maxact))
      return false;
    f.succ[a].resize(m);
    f.lag[a].resize(m);
    for (int k = 0; k < m; ++k)
      if (!in.number(f.succ[a][k], "a successor number", 0, f.nract - 1)) return false;
    for (int k = 0; k < m; ++k)
      if (!in.number(f.lag[a][k], "a lag", -maxvalue, maxvalue)) return false;
  }
  in.brackets = false;
  if (!readdurations(in, f, 0, "the activity number")) return false;
  f.res.capacity.assign(f.nrres, 0);
  for (int r = 0; r < f.nrres; ++r)
    if (!in.number(f.res.capacity[r], "a capacity", -maxvalue, maxvalue)) return false;
  return true;
}

// .sm: the job count and the resource counts of the header, then the sections
// PRECEDENCE RELATIONS ("jobnr modes nsucc succ..."), REQUESTS/DURATIONS
// ("jobnr mode duration requests...") and RESOURCEAVAILABILITIES. Jobs are
// numbered from 1.
bool parsesm(project &p, scanner &in, benchfile &f) {
  int kinds[3] = {0, 0, 0};
  if (!in.find("jobs (incl. supersource/sink") || !in.find(":") ||
      !in.number(f.nract, "the number of jobs", 2, 1 << 20) || !in.find("renewable") ||
      !in.find(":") || !in.number(kinds[0], "the renewable resource count", 0, 1000) ||
      !in.find("nonrenewable") || !in.find(":") ||
      !in.number(kinds[1], "the nonrenewable resource count", 0, 1000) ||
      !in.find("doubly constrained") || !in.find(":") ||
      !in.number(kinds[2], "the doubly constrained resource count", 0, 1000))
    return false;
  f.nrres = kinds[0] + kinds[1] + kinds[2];
  f.renewable = kinds[0];
  if (!sized(p, f, in.d)) return false;
  f.dur.assign(f.nract, 0);
  f.succ.assign(f.nract, {});
  f.lag.assign(f.nract, {});

  if (!in.find("PRECEDENCE RELATIONS:")) return false;
  in.nextline();
  in.tonumberline();
  for (int a = 0; a < f.nract; ++a) {
    int jobnr = 0, modes = 0, m = 0;
    if (!in.number(jobnr, "the job number", a + 1, a + 1) ||
        !in.number(modes, "the mode count", 1, 1) ||
        !in.number(m, "the successor count", 0, p.maxact))
      return false;
    f.succ[a].resize(m);
    f.lag[a].assign(m, 0);
    for (int k = 0; k < m; ++k) {
      if (!in.number(f.succ[a][k], "a successor number", 1, f.nract)) return false;
      --f.succ[a][k];
    }
  }

  if (!in.find("REQUESTS/DURATIONS:")) return false;
  in.nextline();
  in.tonumberline();
  if (!readdurations(in, f, 1, "the job number")) return false;

  if (!in.find("RESOURCEAVAILABILITIES:")) return false;
  in.nextline();
  in.tonumberline();
  f.res.capacity.assign(f.nrres, 0);
  for (int r = 0; r < f.nrres; ++r)
    if (!in.number(f.res.capacity[r], "a capacity", -maxvalue, maxvalue)) return false;
  return true;
}

bool read(project &p, const char *path, diagnosis &d, benchmarkresources &r, bool sch) {
  r = {};
  scanner in(d);
  benchfile f;
  if (!in.load(path)) return false;
  if (!(sch ? parsesch(p, in, f) : parsesm(p, in, f))) return false;
  fill(p, f, sch ? lagtype::ss : lagtype::fs);
  r = std::move(f.res);
  return true;
}

} // namespace

bool readsch(project &p, const char *path, diagnosis &d, benchmarkresources &r) {
  return read(p, path, d, r, true);
}

bool readsm(project &p, const char *path, diagnosis &d, benchmarkresources &r) {
  return read(p, path, d, r, false);
}

bool readsch(project &p, const char *path, diagnosis &d) {
  benchmarkresources r;
  return readsch(p, path, d, r);
}

bool readsm(project &p, const char *path, diagnosis &d) {
  benchmarkresources r;
  return readsm(p, path, d, r);
}

namespace {

// The first number of the file, within its first few kilobytes, where the
// header of every format lies; -1 when there is none. `marker` comes before
// it in a .sm file.
int headercount(const char *path, const char *marker) {
  diagnosis d;
  scanner in(d);
  int n = -1;
  if (!in.load(path, 1 << 14)) return -1;
  if (marker != nullptr && (!in.find(marker) || !in.find(":"))) return -1;
  if (!in.number(n, "the number of activities", 0, 1 << 30)) return -1;
  return n;
}

} // namespace

int peekgpr(const char *path) { return headercount(path, nullptr); }

int peeksch(const char *path) {
  const int n = headercount(path, nullptr);
  return n < 0 ? -1 : n + 2; // the two dummies
}

int peeksm(const char *path) { return headercount(path, "jobs (incl. supersource/sink"); }

} // namespace quorrel
