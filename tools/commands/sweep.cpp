// quorrel-tool sweep: one instance solved at every deadline of a range and
// every interest rate given, to show how the best NPV follows them.
//
// The file is read and prepared once; every point is a job of its own that
// starts from a copy of the prepared tables, so the points can be solved in
// any order, or side by side, and give the same rows.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/fieldtext.h"
#include "formats/loadinstance.h"
#include "formats/readcashflows.h"
#include "search/search.h"
#include "tools/charts/svgtext.h"
#include "tools/charts/sweepplot.h"
#include "tools/cli/options.h"
#include "tools/cli/overrides.h"
#include "tools/cli/progress.h"
#include "tools/cli/spread.h"
#include "tools/commands/tool.h"
#include "tools/reports/rowwriter.h"
#include "util/runinorder.h"
#include "util/safeoutput.h"

namespace quorrel {

namespace {

namespace fs = std::filesystem;

void usage(std::FILE *to) {
  std::fprintf(to,
               "usage: quorrel-tool sweep FILE [--deadline A:B:STEP | --deadline-offset A:B:STEP]\n"
               "                           [--interest X[,Y...]] [options]\n"
               "\n"
               "Solves one instance at every deadline from A to B, STEP apart (the deadline\n"
               "itself, or its offset above the earliest end), and at every interest rate of\n"
               "the list, and writes one row per point: file, deadline, offset, interest,\n"
               "pctneg and cashflowseed (or \"given\" for each), status, npv, nriter, reason.\n"
               "A:B takes the step 1, a single number is one point; without either range the\n"
               "deadline is the one that solve would take. FILE is a .gpr, .sch, .sm or .json\n"
               "project file.\n"
               "\n"
               "  --interest X,Y,...   the rates, each -10..10 (a project file's, else 0.01)\n"
               "  --pctneg N           percentage of negative drawn cash flows, 0..100 (50)\n"
               "  --cashflow-seed S    draw the cash flows from seed S, 0..2147483647 (0, the\n"
               "                       program's)\n"
               "  --cashflows CSV      given cash flows for a .gpr, .sch or .sm file (see solve)\n"
               "  --format F           csv (one header line) or json (one array) (csv)\n"
               "  --plot OUT.svg       draw the NPV against the deadline, one line per rate\n"
               "                       (with one deadline and several rates: against the\n"
               "                       rate);\n"
               "                       never over an input, and over a file that is not an\n"
               "                       SVG only with --force\n"
               "%s"
               "\n"
               "Exit status: 0 when every point is solved, 1 when the file cannot be used or a\n"
               "point has no optimum (each said on standard error), 2 for a usage error.\n",
               sweepspreadhelp);
}

// Most points a sweep takes: far more than a plot can show.
constexpr long long maxpoints = 1000000;

struct range {
  int from = 0, to = 0, step = 1;
};

// "A:B:STEP", "A:B" or "A"; false, with a complaint, when it is none of them
// or leaves no point.
bool parserange(const options &o, const char *name, const std::string &text, range &r) {
  long long v[3] = {0, 0, 1};
  int count = 0;
  std::size_t from = 0;
  bool ok = true;
  while (ok && count < 3) {
    std::size_t colon = text.find(':', from);
    std::string part = text.substr(from, colon == std::string::npos ? colon : colon - from);
    char *end = nullptr;
    errno = 0;
    v[count] = std::strtoll(part.c_str(), &end, 10);
    ok = !part.empty() && *end == '\0' && errno == 0 && std::llabs(v[count]) <= maxdeadline;
    ++count;
    if (colon == std::string::npos) break;
    from = colon + 1;
    ok = ok && count < 3;
  }
  if (!ok) {
    o.complain("--%s needs A:B:STEP, A:B or A, whole numbers within %d either way, not \"%s\"",
               name, maxdeadline, text.c_str());
    return false;
  }
  if (count == 1) v[1] = v[0];
  if (v[2] <= 0) {
    o.complain("--%s %s: the step must be above 0", name, text.c_str());
    return false;
  }
  if (v[0] > v[1]) {
    o.complain("--%s %s: the range is empty (%lld is above %lld)", name, text.c_str(), v[0], v[1]);
    return false;
  }
  if ((v[1] - v[0]) / v[2] + 1 > maxpoints) {
    o.complain("--%s %s: more than %lld points", name, text.c_str(), maxpoints);
    return false;
  }
  r = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
  return true;
}

// "X" or "X,Y,...", each within -10..10.
bool parserates(const options &o, const std::string &text, std::vector<double> &rates) {
  rates.clear();
  for (std::size_t from = 0;;) {
    std::size_t comma = text.find(',', from);
    std::string part = text.substr(from, comma == std::string::npos ? comma : comma - from);
    char *end = nullptr;
    double x = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0' || !(x >= -10.0 && x <= 10.0)) {
      o.complain("--interest needs numbers from -10 to 10 separated by commas, not \"%s\"",
                 text.c_str());
      return false;
    }
    rates.push_back(x);
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// One point of the sweep, and what its solve gave.
struct point {
  int deadline = 0, offset = 0;
  double interest = 0.0;
  bool solved = false;
  failure kind = failure::infeasible;
  std::string reason;
  double npv = 0.0;
  int nriter = 0;
};

// A job: the prepared instance at one point, solved in `work` and `s`, which
// belong to the worker that runs it.
void solvepoint(const project &prepared, const instancesetup &setup, point &x, project &work,
                searchstate &s) {
  work = prepared;
  instancesetup u = setup;
  diagnosis d;
  s.fitarcs(work.nrarcs());
  x.solved = setdeadline(work, u, x.deadline, d) && solve(work, s, x.interest, d);
  if (!x.solved) nameactivities(u.info, d);
  x.offset = u.offset;
  if (x.solved) {
    x.npv = s.npv;
    x.nriter = s.nriter;
  } else {
    x.kind = d.kind;
    x.reason = d.reason;
  }
}

// The fields of a point's row.
void pointfields(reportrow &w, const std::string &file, const instancesetup &u, int seed,
                 const point &x) {
  w.text("file", file);
  w.value("deadline", std::to_string(x.deadline));
  w.value("offset", std::to_string(x.offset));
  w.value("interest", numbertext(x.interest));
  w.cashflows(u.given, u.pctneg, seed);
  w.text("status", statustext(x.solved, x.kind));
  w.value("npv", x.solved ? numbertext(x.npv) : "");
  w.value("nriter", x.solved ? std::to_string(x.nriter) : "");
  w.textornull("reason", x.reason);
}

// The rows of the points, as csv or json.
void writepoints(const std::string &file, const instancesetup &u, int seed,
                 const std::vector<point> &points, bool json, bool header) {
  reportrow first(json);
  pointfields(first, file, u, seed, point{});
  rowwriter rows(standardoutput(), first, header);
  for (const point &x : points) {
    reportrow w(json);
    pointfields(w, file, u, seed, x);
    rows.add(w);
  }
  rows.finish();
}

// What the command line asks of the sweep.
struct sweepoptions {
  toolparams t;
  std::string file;
  std::string deadlines, offsets; // the ranges as given; at most one of them
  range r;
  bool absolute = false;     // the range is of deadlines, not of offsets
  std::vector<double> rates; // empty: the file's, else 0.01
  std::string ratestext;     // --interest as given
  bool json = false;
  std::string plot;
  bool force = false; // --plot may replace a file that is not an SVG
  spread sp;
};

// False, with a complaint, for a usage error.
bool readoptions(options &o, sweepoptions &so) {
  toolparams &t = so.t;
  std::string rates, formatname = "csv";
  t.fixedinterest = o.given("interest");
  so.force = o.flag("force");
  if (!o.text("deadline", so.deadlines) || !o.text("deadline-offset", so.offsets) ||
      !o.text("interest", rates) || !o.integer("pctneg", t.pctneg, 0, 100) ||
      !o.integer("cashflow-seed", t.cashseed, 0, 2147483647) || !o.text("cashflows", t.cashflows) ||
      !o.text("format", formatname) || !o.text("plot", so.plot) || !so.sp.read(o) || !o.finish())
    return false;
  const std::vector<std::string> &files = o.words();
  if (files.size() != 1) {
    o.complain(files.empty() ? "no instance file given (see --help)"
                             : "one instance file at a time (see --help)");
    return false;
  }
  so.file = files[0];
  if (formatname != "csv" && formatname != "json") {
    o.complain("--format is csv or json, not \"%s\"", formatname.c_str());
    return false;
  }
  so.json = formatname == "json";
  if (!so.deadlines.empty() && !so.offsets.empty()) {
    o.complain("give --deadline or --deadline-offset, not both");
    return false;
  }
  if (!t.cashflows.empty() && formatof(so.file).givesvalues) {
    o.complain("--cashflows goes with a .gpr, .sch or .sm file");
    return false;
  }
  if (!so.plot.empty() && so.sp.parts > 1) {
    o.complain("--plot draws a whole sweep, not one --shard part");
    return false;
  }
  so.absolute = !so.deadlines.empty();
  if (so.absolute && !parserange(o, "deadline", so.deadlines, so.r)) return false;
  if (!so.offsets.empty() && !parserange(o, "deadline-offset", so.offsets, so.r)) return false;
  if (!rates.empty() && !parserates(o, rates, so.rates)) return false;
  so.ratestext = rates;
  return true;
}

// Every point of the sweep, rate by rate and deadline by deadline; the
// offsets count from the earliest end as read, `rawend`. Without a range,
// the deadline that solve would take.
std::vector<point> allpoints(const sweepoptions &so, const instancesetup &u, int rawend) {
  std::vector<point> points;
  for (double rate : so.rates) {
    point x;
    x.interest = rate;
    if (so.deadlines.empty() && so.offsets.empty()) {
      x.deadline = u.deadline;
      points.push_back(x);
      continue;
    }
    for (long long v = so.r.from; v <= so.r.to; v += so.r.step) {
      x.deadline = static_cast<int>(so.absolute ? v : rawend + v);
      points.push_back(x);
    }
  }
  return points;
}

// The jobs, one per point, each from the prepared tables; a worker needs
// only its own `work` and `s`, and each job writes only its own point.
void solvepoints(const project &prepared, const instancesetup &u, int capacity, int jobs,
                 std::vector<point> &points) {
  struct tables {
    explicit tables(int c) : work(c), s(c) {}
    project work;
    searchstate s;
  };
  std::vector<std::unique_ptr<tables>> own(static_cast<std::size_t>(jobs));
  progress bar(points.size(), "points");
  auto job = [&](int worker, long long k) {
    std::unique_ptr<tables> &w = own[static_cast<std::size_t>(worker)];
    point &x = points[static_cast<std::size_t>(k)];
    // Memory that runs out is this point's failure: an exception must not
    // leave a worker's thread.
    try {
      if (!w) w = std::make_unique<tables>(capacity);
      solvepoint(prepared, u, x, w->work, w->s);
    } catch (const std::bad_alloc &) {
      x.solved = false;
      x.kind = failure::toomany;
      x.reason = "not enough memory for the tables of this network";
    }
  };
  auto take = [&](long long k) {
    bar.show(static_cast<std::size_t>(k + 1));
    return true;
  };
  runinorder(static_cast<long long>(points.size()), jobs, job, take);
}

// One line on standard error for the points without an optimum: the first
// of them, and how many more; the count.
int reportfailed(const std::string &file, const std::vector<point> &points) {
  int failed = 0;
  const point *first = nullptr;
  for (const point &x : points)
    if (!x.solved) {
      if (first == nullptr) first = &x;
      ++failed;
    }
  if (first != nullptr) {
    std::fprintf(stderr, "%s: deadline %d, interest %s: %s", file.c_str(), first->deadline,
                 numbertext(first->interest).c_str(), first->reason.c_str());
    if (failed > 1) std::fprintf(stderr, " (and %d more points without an optimum)", failed - 1);
    std::fprintf(stderr, "\n");
  }
  return failed;
}

// Whether `path` may take the plot: never one of the inputs (the same file,
// after links), and a file that is there only if it is an SVG, or with
// --force. False, with the reason on standard error.
bool plotmaygo(const std::string &path, const sweepoptions &so) {
  std::error_code e;
  for (const std::string &input : {so.file, so.t.cashflows})
    if (!input.empty() && fs::equivalent(path, input, e)) {
      std::fprintf(stderr, "quorrel-tool sweep: --plot %s is the input %s; nothing is written\n",
                   path.c_str(), input.c_str());
      return false;
    }
  if (so.force || !fs::exists(fs::symlink_status(path, e))) return true;
  std::ifstream in(path, std::ios::binary);
  char head[512] = {};
  in.read(head, sizeof head);
  const std::string text(head, static_cast<std::size_t>(in.gcount()));
  if (text.find("<svg") != std::string::npos) return true;
  std::fprintf(stderr,
               "quorrel-tool sweep: --plot %s is there and is not an SVG; nothing is written "
               "(--force replaces it)\n",
               path.c_str());
  return false;
}

// The NPV against the deadline, one series per rate: a new series starts
// where the rate changes or the deadline does not rise. A sweep of one
// deadline over several rates: the NPV against the rate, the rates rising.
bool writeplot(const std::string &path, const std::string &file, const instancesetup &u,
               const std::vector<point> &points) {
  sweepplot g;
  g.name = instancename(file);
  g.earliestend = u.earliestend;
  g.subtitle = u.given ? std::string("given cash flows")
                       : "drawn cash flows, " + std::to_string(u.pctneg) + "% negative";
  g.subtitle += "; earliest end " + std::to_string(u.earliestend);
  bool onedeadline = points.size() > 1;
  for (const point &x : points) onedeadline = onedeadline && x.deadline == points[0].deadline;
  if (onedeadline) {
    g.againstrate = true;
    g.deadline = points[0].deadline;
    std::vector<std::pair<double, double>> byrate;
    for (const point &x : points) byrate.push_back({x.interest, x.solved ? x.npv : NAN});
    std::stable_sort(byrate.begin(), byrate.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    g.series.push_back({0.0, {}, {}});
    for (auto [rate, npv] : byrate) {
      g.series.back().x.push_back(rate);
      g.series.back().npv.push_back(npv);
    }
  }
  for (std::size_t k = 0; !onedeadline && k < points.size(); ++k) {
    if (g.series.empty() || g.series.back().interest != points[k].interest ||
        (k > 0 && points[k].deadline <= points[k - 1].deadline))
      g.series.push_back({points[k].interest, {}, {}});
    g.series.back().x.push_back(points[k].deadline);
    g.series.back().npv.push_back(points[k].solved ? points[k].npv : NAN);
  }
  if (writesvg(path.c_str(), sweepsvg(g))) return true;
  std::fprintf(stderr, "quorrel-tool sweep: cannot write %s: %s\n", path.c_str(),
               std::strerror(errno));
  return false;
}

} // namespace

int sweepcommand(int argc, char **argv) {
  options o("sweep", argc, argv);
  if (o.help()) {
    usage(stdout);
    return 0;
  }
  sweepoptions so;
  if (!readoptions(o, so)) return 2;
  diagnosis csv;
  if (!so.t.cashflows.empty() && !cashflowfile(so.t.cashflows.c_str(), csv)) {
    o.complain("%s", csv.reason);
    return 1;
  }
  const std::string &file = so.file;
  if (!so.plot.empty() && !plotmaygo(so.plot, so)) return 1;

  // The file, read and prepared once; the deadline it would take by itself
  // gives the earliest end as read, from which the offsets count.
  const int capacity = capacityfor({file});
  project prepared(capacity);
  instancesetup u;
  diagnosis d;
  bool read = readany(file, prepared, u.info, d);
  if (read) read = prepareinstance(file, so.t, prepared, u, d);
  if (!read) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), d.reason);
    return 1;
  }
  const std::string range = so.absolute           ? "--deadline " + so.deadlines
                            : !so.offsets.empty() ? "--deadline-offset " + so.offsets
                                                  : std::string();
  for (const std::string &n :
       overrides(u.info, range, so.ratestext.empty() ? "" : "--interest " + so.ratestext))
    std::fprintf(stderr, "%s: %s\n", file.c_str(), n.c_str());
  if (!u.cashnote.empty()) std::fprintf(stderr, "%s\n", u.cashnote.c_str());
  const int rawend = u.deadline - u.offset;
  if (so.rates.empty()) so.rates.push_back(u.interest);

  std::vector<point> points = allpoints(so, u, rawend);
  // This run's part of the points.
  points =
      std::vector<point>(points.begin() + static_cast<std::ptrdiff_t>(so.sp.from(points.size())),
                         points.begin() + static_cast<std::ptrdiff_t>(so.sp.to(points.size())));
  solvepoints(prepared, u, capacity, so.sp.jobs, points);

  writepoints(file, u, so.t.cashseed, points, so.json, so.sp.header());
  standardoutput().flush();

  const int failed = reportfailed(file, points);
  if (!so.plot.empty() && !writeplot(so.plot, file, u, points)) return 1;
  return failed > 0 ? 1 : 0;
}

} // namespace quorrel
