// quorrel-tool check: what an instance holds and whether it can be solved,
// without solving it. Activities are named by their numbers in the file (1 is
// the dummy start), as the program's messages name them.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/activitylabel.h"
#include "formats/inputformats.h"
#include "formats/loadinstance.h"
#include "instance/earlystarts.h"
#include "search/resetsearch.h"
#include "search/search.h"
#include "tools/cli/instancefiles.h"
#include "tools/cli/options.h"
#include "tools/cli/overrides.h"
#include "tools/commands/tool.h"
#include "tools/reports/rowwriter.h"
#include "util/safeoutput.h"

namespace quorrel {

namespace {

void usage(std::FILE *to) {
  std::fprintf(
      to,
      "usage: quorrel-tool check FILE|DIR... [--deadline T | --deadline-offset N]\n"
      "                          [--format table|csv]\n"
      "\n"
      "Reports on each instance without solving it: its size, its relations by kind and\n"
      "type, maximal lags that take no part because the pair is not listed the other way,\n"
      "activities not reached from the start activity, activities that do not reach the\n"
      "end (unbounded when delaying one and all that follow it pays), successors of the\n"
      "end activity, cycles of positive length, and whether the deadline can be met: T,\n"
      "else the earliest end plus N when given, else a project file's, else the earliest\n"
      "end (an option holds over the file's deadline, as standard error then says).\n"
      "Activities are numbered as in the file (from 1, a .sch file's from 0); those of a\n"
      "project file are named by their ids, and the start and end that its reader adds\n"
      "by \"(start)\" and \"(end)\". FILE may be a D<n>.gpr, .sch, .sm or .json project\n"
      "file; a folder gives its files of these kinds in natural order (D1, D2, ..., D10).\n"
      "A file of more than the 1000 activities that quorrel takes is said to be one for\n"
      "quorrel-tool solve.\n"
      "\n"
      "  --format F  table (the findings under each file's name) or csv: one header\n"
      "              line, then one row per file: file, status (ready, or the status\n"
      "              that solve would give), and a column per finding\n"
      "\n"
      "Exit status: 0 when every file can be solved, 1 when one cannot, 2 for a usage error.\n");
}

constexpr int maxlisted = 10; // items named per finding; the rest are counted

// "none", or the count and the first items.
std::string firstitems(const std::vector<std::string> &items) {
  if (items.empty()) return "none";
  std::string s = std::to_string(items.size()) + ": ";
  for (std::size_t k = 0; k < items.size() && k < maxlisted; ++k)
    s += (k > 0 ? ", " : "") + items[k];
  if (items.size() > maxlisted) s += ", ...";
  return s;
}

// The findings of one file: printed as they come, or kept for its csv row.
struct findings {
  bool csv = false;
  std::map<std::string, std::string> found; // by column, for the csv row

  void line(const char *label, const std::string &text) {
    if (!csv) {
      standardoutput().print("  %-31s %s\n", label, text.c_str());
      return;
    }
    std::string l = label;
    l.erase(0, l.find_first_not_of(' '));
    const char *key = columnof(l);
    if (key != nullptr) found[key] = text;
  }

  // The csv column of a line's label; "not reached from activity 1" and "not
  // reached from the start" are one column.
  static const char *columnof(const std::string &label) {
    for (const auto &[prefix, key] : columns)
      if (label.rfind(prefix, 0) == 0) return key;
    return nullptr;
  }
  static constexpr std::pair<const char *, const char *> columns[] = {
      {"activities", "activities"},
      {"quorrel", "quorrel"},
      {"resource types", "resourcetypes"},
      {"relations", "relations"},
      {"minimal lags", "minimallags"},
      {"maximal lags taking no part", "unusedmaximallags"},
      {"maximal lags", "maximallags"},
      {"other kind or type", "otherrelations"},
      {"successors of the end", "endsuccessors"},
      {"not reached from", "unreached"},
      {"not reaching the end", "notreachingend"},
      {"cycles of positive length", "cycles"},
      {"earliest end", "earliestend"},
      {"note", "note"},
      {"deadline", "deadline"},
      {"verdict", "verdict"},
  };
};

std::string kindline(const int *bytype) {
  std::string s;
  for (int t = 1; t <= nrlagtypes; ++t)
    s += std::string(t > 1 ? ", " : "") + lagname(filetype(t)) + " " +
         std::to_string(bytype[t - 1]);
  return s;
}

// "cannot be solved: " and the status, with the reason in brackets.
void cannotsolve(findings &f, const diagnosis &d) {
  f.line("verdict",
         std::string("cannot be solved: ") + describe(d.kind).status + " (" + d.reason + ")");
}

// An activity by its number in the file, or by its id in a project file.
std::string named(const instancesetup &u, int i) { return activityname(u.info, i); }

// The activities, their start and end, whether quorrel takes them, and the
// resource types. An instance file counts its own dummy start and end; a
// project file either names its start and end, or the reader adds both
// (their ids are "").
void reportsize(findings &f, const project &p, const instancesetup &u) {
  const int n = p.nract;
  if (u.info.id.empty()) f.line("activities", std::to_string(n) + ", the two dummies included");
  else if (u.info.id[0].empty())
    f.line("activities", std::to_string(n) + ": the file's " + std::to_string(n - 2) +
                             " and an added start and end");
  else
    f.line("activities", std::to_string(n) + ", the file's start \"" + named(u, 0) +
                             "\" and end \"" + named(u, n - 1) + "\" included");
  if (n > programmaxact)
    f.line("quorrel", "refuses it: more than the " + std::to_string(programmaxact) +
                          " activities it takes; quorrel-tool solve solves it");
  f.line("resource types", std::to_string(p.nrres));
}

// The relations by kind and type, the maximal lags that take no part, and the
// successors of the end, as read.
void reportrelations(findings &f, const std::string &file, project &p, const instancesetup &u,
                     const diagnosis &d) {
  const int end = p.nract - 1;
  relationcount c = formatof(file).count(file.c_str(), p, u.info);
  f.line("relations", std::to_string(c.total));
  f.line("  minimal lags", kindline(c.bykind[number(lagkind::minimal) - 1]));
  f.line("  maximal lags", kindline(c.bykind[number(lagkind::maximal) - 1]));
  if (c.other > 0)
    f.line("  other kind or type (no lag)",
           std::to_string(c.other) +
               (d.note[0] != '\0' ? std::string(", the first on ") + d.note : ""));

  // A lag entry on a pair that no list names came from a maximal lag, written
  // in the reverse direction of its relation; only listed pairs take part.
  std::vector<std::string> unused;
  for (const project::pairlag &l : p.unlisted)
    if (l.tail != l.head) unused.push_back(named(u, l.head) + " -> " + named(u, l.tail));
  f.line("maximal lags taking no part",
         firstitems(unused) + (unused.empty() ? "" : " (the other way round is not listed)"));

  std::vector<std::string> endsucc;
  for (int k = 0; k < p.nrsuc(end); ++k) endsucc.push_back(named(u, p.suc(end)[k]));
  f.line("successors of the end", firstitems(endsucc) + (endsucc.empty() ? ""
                                                                         : " (dropped: the end "
                                                                           "activity leads only "
                                                                           "to the deadline)"));
}

// The activities not reached from the start along the listed arcs that carry
// a lag once the lags are normalised, the arcs the initial tree can be built
// from.
void reportreach(findings &f, const project &p, const instancesetup &u) {
  const int n = p.nract;
  std::vector<char> reached(n, 0);
  std::vector<int> stack{0};
  reached[0] = 1;
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int j = p.suc(i)[k];
      if (!reached[j] && p.lag(i)[k] != nolag) {
        reached[j] = 1;
        stack.push_back(j);
      }
    }
  }
  std::vector<std::string> unreached;
  for (int i = 0; i < n; ++i)
    if (!reached[i]) unreached.push_back(named(u, i));
  const std::string label = u.info.id.empty() ? "not reached from activity " + named(u, 0)
                                              : "not reached from the start";
  f.line(label.c_str(), firstitems(unreached));
}

// The activities from which no chain of arcs leads to the end: nothing but the
// deadline of the end holds them back, so they and all that follow them may
// be delayed by any amount. When that pays for all that follow one of them (a
// negative cash flow at a positive rate, a positive one at a negative rate,
// none the other way), no schedule is best: the search finds no arc that
// limits the delay. Returns such an activity, or -1.
int reportendreach(findings &f, const project &p, const instancesetup &u) {
  const int n = p.nract;
  std::vector<std::vector<int>> into(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k)
      if (p.lag(i)[k] != nolag) into[static_cast<std::size_t>(p.suc(i)[k])].push_back(i);
  std::vector<char> reaches(static_cast<std::size_t>(n), 0);
  std::vector<int> stack{n - 1};
  reaches[static_cast<std::size_t>(n - 1)] = 1;
  while (!stack.empty()) {
    const int j = stack.back();
    stack.pop_back();
    for (int i : into[static_cast<std::size_t>(j)])
      if (!reaches[static_cast<std::size_t>(i)]) {
        reaches[static_cast<std::size_t>(i)] = 1;
        stack.push_back(i);
      }
  }
  std::vector<std::string> apart;
  for (int i = 0; i < n; ++i)
    if (!reaches[static_cast<std::size_t>(i)]) apart.push_back(named(u, i));
  f.line("not reaching the end", firstitems(apart));

  auto pays = [&](int i) { return u.interest * p.cf[i] < 0; };
  auto loses = [&](int i) { return u.interest * p.cf[i] > 0; };
  std::vector<char> seen(static_cast<std::size_t>(n));
  for (int a = 0; a < n; ++a) {
    if (reaches[static_cast<std::size_t>(a)] || !pays(a)) continue;
    // All that follows a: it moves with a, and none of it may lose.
    std::fill(seen.begin(), seen.end(), 0);
    seen[static_cast<std::size_t>(a)] = 1;
    stack.assign(1, a);
    bool paying = true;
    while (paying && !stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      if (loses(i)) paying = false;
      for (int k = 0; k < p.nrsuc(i); ++k) {
        const int j = p.suc(i)[k];
        if (p.lag(i)[k] != nolag && !seen[static_cast<std::size_t>(j)]) {
          seen[static_cast<std::size_t>(j)] = 1;
          stack.push_back(j);
        }
      }
    }
    if (paying) return a;
  }
  return -1;
}

// The earliest starts once the lags are normalised, as the search begins: a
// cycle of positive length, else the earliest end and whether the deadline
// can be met. `rawend` is the earliest end as read.
void reportearliest(findings &f, project &p, searchstate &s, const instancesetup &u, int rawend,
                    diagnosis &d) {
  const int end = p.nract - 1;
  s.fitarcs(p.nrarcs());
  resetsearch(p, s);
  p.st[0] = 0;
  bool cyclefree = relaxstarts(p, d);
  f.line("cycles of positive length", cyclefree ? "none" : d.reason);
  if (!cyclefree) return;
  const int normend = p.st[end];
  f.line("earliest end", std::to_string(rawend) + " (lags as read), " + std::to_string(normend) +
                             " (lags normalised)");
  if (!u.note.empty()) f.line("note", u.note);
  char text[200];
  std::snprintf(text, sizeof text, "%d with offset %d: %s (the smallest offset that can: %d)",
                p.deadline, u.offset, normend <= p.deadline ? "can be met" : "cannot be met",
                normend - rawend);
  f.line("deadline", text);
}

// Reports on one file; true when it can be solved.
bool checkfile(findings &f, const std::string &file, const toolparams &t, project &p,
               searchstate &s) {
  if (!f.csv) standardoutput().print("%s\n", file.c_str());
  if (!fileorfolder(file)) {
    f.line("verdict", std::string("cannot be solved: ") + describe(failure::notfound).status +
                          " (not a file or folder)");
    return false;
  }
  diagnosis d;
  instancesetup u;
  if (!readany(file, p, u.info, d)) {
    if (d.kind == failure::toomany) f.line("activities", std::to_string(p.nract));
    cannotsolve(f, d);
    return false;
  }
  standardoutput().flush();
  for (const std::string &n : overrides(u.info, t))
    std::fprintf(stderr, "%s: %s\n", file.c_str(), n.c_str());
  reportsize(f, p, u);
  reportrelations(f, file, p, u, d);
  if (!prepareinstance(file, t, p, u, d)) {
    if (d.cycle) {
      f.line("cycles of positive length", d.reason);
      f.line("verdict", std::string("cannot be solved: ") + describe(d.kind).status);
    } else {
      cannotsolve(f, d);
    }
    return false;
  }
  const int rawend = p.st[p.nract - 1];
  reportreach(f, p, u);
  const int unbound = reportendreach(f, p, u);
  reportearliest(f, p, s, u, rawend, d);

  // The verdict is that of the steps before the search.
  resetsearch(p, s);
  if (!buildtree(p, s, d)) {
    nameactivities(u.info, d);
    cannotsolve(f, d);
    return false;
  }
  if (unbound >= 0) {
    const char *quote = u.info.id.empty() ? "" : "\"";
    d.set(failure::unbounded, "activity %s%s%s does not reach the end, and delaying it pays", quote,
          named(u, unbound).c_str(), quote);
    cannotsolve(f, d);
    return false;
  }
  f.line("verdict", p.nract > programmaxact
                        ? "ready to solve with quorrel-tool solve (not with quorrel)"
                        : "ready to solve");
  return true;
}

} // namespace

// The csv row of a file's findings: the file, the status of its verdict
// ("ready", or the status that solve would give), and a column per finding,
// empty where the file has none.
reportrow csvrow(const std::string &file, const findings &f) {
  reportrow w(false);
  w.text("file", file);
  std::string verdict, status;
  if (auto at = f.found.find("verdict"); at != f.found.end()) verdict = at->second;
  const std::string cannot = "cannot be solved: ";
  if (verdict.rfind("ready", 0) == 0) status = "ready";
  else if (verdict.rfind(cannot, 0) == 0)
    status = verdict.substr(cannot.size(), verdict.find(" (") - cannot.size());
  w.text("status", status);
  for (const auto &[prefix, key] : findings::columns) {
    auto at = f.found.find(key);
    w.text(key, at != f.found.end() ? at->second : "");
  }
  return w;
}

int checkcommand(int argc, char **argv) {
  options o("check", argc, argv);
  if (o.help()) {
    usage(stdout);
    return 0;
  }
  toolparams t;
  t.fixeddeadline = o.given("deadline");
  t.fixedoffset = o.given("deadline-offset");
  std::string format = "table";
  if (!o.integer("deadline-offset", t.offset, -1000000, 1000000) ||
      !o.integer("deadline", t.deadline, -maxdeadline, maxdeadline) || !o.text("format", format) ||
      !o.finish())
    return 2;
  if (format != "table" && format != "csv") {
    o.complain("--format is table or csv, not \"%s\"", format.c_str());
    return 2;
  }
  if (t.fixeddeadline && o.given("deadline-offset")) {
    o.complain("give --deadline or --deadline-offset, not both");
    return 2;
  }
  if (o.words().empty()) {
    o.complain("no instance file given (see --help)");
    return 2;
  }
  bool listed = true;
  const std::vector<std::string> files = instancefiles(o, o.words(), listed);
  const int capacity = capacityfor(files);
  project p(capacity);
  searchstate s(capacity);
  int status = listed ? 0 : 1;
  findings f;
  f.csv = format == "csv";
  std::optional<rowwriter> rows;
  if (f.csv) rows.emplace(standardoutput(), csvrow("", f), true);
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (k > 0 && !f.csv) standardoutput().print("\n");
    f.found.clear();
    if (!checkfile(f, files[k], t, p, s)) status = 1;
    if (rows) rows->add(csvrow(files[k], f));
  }
  if (rows) rows->finish();
  return status;
}

} // namespace quorrel
