// quorrel-tool solve: the program's solve of each file given, with the schedule
// itself, the certificate of optimality and Gantt charts.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/activitylabel.h"
#include "formats/loadinstance.h"
#include "formats/readcashflows.h"
#include "instance/lateststarts.h"
#include "search/certificate.h"
#include "search/discount.h"
#include "search/search.h"
#include "tools/charts/gantt.h"
#include "tools/charts/svgtext.h"
#include "tools/cli/instancefiles.h"
#include "tools/cli/options.h"
#include "tools/cli/overrides.h"
#include "tools/cli/progress.h"
#include "tools/cli/spread.h"
#include "tools/commands/resourcesolve.h"
#include "tools/commands/tool.h"
#include "tools/reports/calendar.h"
#include "tools/reports/solvereport.h"
#include "util/runinorder.h"

namespace quorrel {

namespace {

void usage(std::FILE *to) {
  std::fprintf(
      to,
      "usage: quorrel-tool solve FILE|DIR... [options]\n"
      "\n"
      "Solves each instance for the largest net present value, with the program's reader,\n"
      "cash flows and search: a D<n>.gpr file gives the same NPV and iteration count here\n"
      "as in quorrel. FILE may also be a .sch or .sm benchmark file, or a .json\n"
      "project file with its own cash flows (and perhaps deadline and rate). A folder\n"
      "gives its .gpr, .sch, .sm and .json files in natural order (D1, D2, ..., D10).\n"
      "--pctneg, --deadline-offset and --interest each take a list (\"0.005,0.01\"):\n"
      "every file is solved at every combination, one row each, file by file, the\n"
      "rates innermost; --jobs and --shard work over all these points.\n"
      "\n"
      "  --pctneg N[,N...]    percentage of negative cash flows, 0..100 (50)\n"
      "  --cashflow-seed S    draw the cash flows from seed S, 0..2147483647 (0, the\n"
      "                       program's: every instance draws the same cash flow for\n"
      "                       the same activity number)\n"
      "  --cashflows CSV      the cash flows of one .gpr, .sch or .sm file instead of\n"
      "                       drawn ones: lines \"activity,cashflow\", activities\n"
      "                       numbered as in the file (.gpr and .sm from 1, .sch from\n"
      "                       0), 0 for those not listed (with a note when a real\n"
      "                       activity is); a folder DIR gives each file DIR/<name>.csv\n"
      "  --deadline T         deadline: the end activity starts by time T\n"
      "  --deadline-offset N[,N...]\n"
      "                       deadline: time units above the earliest project end (0,\n"
      "                       or a project file's own deadline when not given)\n"
      "  --interest X[,X...]  interest rate per time unit, -10..10 (a project file's,\n"
      "                       else 0.01)\n"
      "  --format F           table, csv (one header line) or json (one array) (table)\n"
      "  --schedule           add each activity: its number in the file (or its id),\n"
      "                       duration, cash flow, start, finish, discounted cash flow,\n"
      "                       and its window: earliest and latest start, total float\n"
      "                       and whether it is critical (no float)\n"
      "  --verify             check the certificate of optimality of each schedule\n"
      "  --gantt DIR          write a Gantt chart of each schedule into DIR, named after\n"
      "                       the file's path (UBO10/D1.gpr: DIR/UBO10-D1.svg); the csv\n"
      "                       and json rows name it\n"
      "  --start-date DATE    time 0 falls on DATE, as YYYY-MM-DD: the schedule gives\n"
      "                       the date of each start and finish, the chart dates its\n"
      "                       time axis\n"
      "  --time-unit U        a time unit is a day or a week (day with --start-date);\n"
      "                       the chart's time axis says so\n"
      "  --resources          meet the capacities of the file's renewable resources: the\n"
      "                       status is optimal (proven), feasible (not proven best),\n"
      "                       infeasible (proven) or unknown; the rows give npv, bound,\n"
      "                       gap and nodes, and --verify checks the schedule's\n"
      "                       relations, deadline and resource profile instead\n"
      "  --time-limit S       with --resources: seconds for each file (10)\n"
      "%s"
      "\n"
      "Exit status: 0 when every instance is solved (and its certificate holds), 1 when\n"
      "one is not, 2 for a usage error.\n",
      spreadhelp);
}

// The chart's file name: the instance's path as given, without its
// extension, its folders joined by "-" (UBO10/D1.gpr gives UBO10-D1.svg), so
// that the charts of two files of one name stay apart and each says which file
// it shows; the root and the ".." in front are left out. A name that two
// paths still share (a/b-c.gpr and a-b/c.gpr, or one file given twice) gets
// "-2", "-3", ... for the later ones.
std::string chartpath(const std::string &dir, const std::string &file,
                      std::set<std::string> &taken) {
  namespace fs = std::filesystem;
  std::string base;
  const fs::path path = fs::path(file).lexically_normal();
  for (const fs::path &part : path.parent_path().relative_path())
    if (part != ".." && !part.empty()) base += part.string() + "-";
  base += path.stem().string();
  std::string name = base;
  for (int k = 2; !taken.insert(name).second; ++k) name = base + "-" + std::to_string(k);
  return (fs::path(dir) / (name + ".svg")).string();
}

// What the command line asks of the run.
struct solveoptions {
  toolparams t;
  reportformat format = reportformat::table;
  std::string ganttdir;
  spread sp;
  bool withschedule = false, verify = false;
  calendar cal; // --start-date and --time-unit
  // The parameter points of every file: --pctneg, --deadline-offset and
  // --interest may each be a list, and each file is solved at every
  // combination, the rates innermost.
  std::vector<int> pctnegs, offsets;
  std::vector<double> rates;
  bool cashdir = false;    // --cashflows names a folder of <name>.csv files
  bool resources = false;  // --resources
  double timelimit = 10.0; // --time-limit, seconds per file
  // For the tests only: moves the end activity one time unit after the
  // solve, so that the certificate has a broken schedule to reject.
  bool breakschedule = false;
};

// False, with a complaint, for a usage error.
bool readoptions(options &o, solveoptions &so) {
  std::string startdate, timeunit;
  toolparams &t = so.t;
  std::string formatname = "table";
  so.withschedule = o.flag("schedule");
  so.verify = o.flag("verify");
  so.breakschedule = o.flag("break-schedule-for-test");
  so.resources = o.flag("resources");
  t.fixeddeadline = o.given("deadline");
  t.fixedoffset = o.given("deadline-offset");
  t.fixedinterest = o.given("interest");
  so.pctnegs = {t.pctneg};
  so.offsets = {t.offset};
  so.rates = {t.interest};
  if (!o.integerlist("pctneg", so.pctnegs, 0, 100) ||
      !o.integer("cashflow-seed", t.cashseed, 0, 2147483647) ||
      !o.integerlist("deadline-offset", so.offsets, -1000000, 1000000) ||
      !o.integer("deadline", t.deadline, -maxdeadline, maxdeadline) ||
      !o.reallist("interest", so.rates, -10.0, 10.0) || !o.text("cashflows", t.cashflows) ||
      !o.text("format", formatname) || !o.text("gantt", so.ganttdir) ||
      !o.text("start-date", startdate) || !o.text("time-unit", timeunit) ||
      !o.real("time-limit", so.timelimit, 0.0, 1e6) || !so.sp.read(o) || !o.finish())
    return false;
  std::string why;
  if (!readcalendar(startdate, timeunit, so.cal, why)) {
    o.complain("%s", why.c_str());
    return false;
  }
  if (o.given("time-limit") && !so.resources) {
    o.complain("--time-limit goes with --resources");
    return false;
  }
  if (t.fixeddeadline && o.given("deadline-offset")) {
    o.complain("give --deadline or --deadline-offset, not both");
    return false;
  }
  if (formatname == "table") so.format = reportformat::table;
  else if (formatname == "csv") so.format = reportformat::csv;
  else if (formatname == "json") so.format = reportformat::json;
  else {
    o.complain("--format is table, csv or json, not \"%s\"", formatname.c_str());
    return false;
  }
  if (o.words().empty()) {
    o.complain("no instance file given (see --help)");
    return false;
  }
  return true;
}

// The chart names of this run's part of the files, as a run over all of them
// would name them.
std::vector<std::string> chartnames(const solveoptions &so, const std::vector<std::string> &files) {
  std::vector<std::string> charts;
  if (so.ganttdir.empty()) return charts;
  const std::size_t from = so.sp.from(files.size()), to = so.sp.to(files.size());
  std::set<std::string> taken;
  for (std::size_t n = 0; n < to; ++n) {
    std::string path = chartpath(so.ganttdir, files[n], taken);
    if (n >= from) charts.push_back(path);
  }
  return charts;
}

// The tables of one worker, sized for the largest file.
struct tables {
  explicit tables(int c) : p(c), s(c) {}
  project p;
  searchstate s;
  std::vector<std::pair<int, int>> links; // the tree arcs of the schedule, for the chart
};

// What a job leaves for the report: the row, and whether its chart was written.
struct done {
  solveresult r;
  bool failed = false; // not solved, or the certificate does not hold
  std::string chartfailure;
  std::vector<std::string> notes; // options that hold over the file's values
  std::string cashnote;           // of a --cashflows file that leaves out an activity
};

// Reads, prepares and solves `file` in `w`, and fills the row with the
// parameters and the result; false, with the reason in the row, when it is
// not solved.
bool loadandsolve(const std::string &file, const toolparams &t, const solveoptions &so, tables &w,
                  instancesetup &u, done &out) {
  project &p = w.p;
  searchstate &s = w.s;
  solveresult &r = out.r;
  r.file = file;
  diagnosis d;
  givensetup(file, t, u);
  bool read = false;
  try {
    read = loadinstance(file, t, p, u, d); // a path that names no file says so itself
  } catch (const std::bad_alloc &) {
    d.set(failure::toomany, "too large to be read into memory");
  }
  out.notes = overrides(u.info, t);
  r.activities = u.activities;
  r.given = u.given;
  r.pctneg = u.pctneg;
  r.cashseed = t.cashseed;
  r.interest = u.interest;
  r.deadlineknown = u.deadlineknown;
  r.deadline = u.deadline;
  r.offset = u.offset;
  out.cashnote = u.cashnote;

  bool solved = false;
  if (read && so.resources) {
    s.fitarcs(p.nrarcs());
    solved = resourcesolve(p, s, u, so.timelimit, so.verify, r); // names the activities itself
    out.failed = !solved;
    return r.solved;
  }
  r.resources = so.resources;
  if (read) {
    s.fitarcs(p.nrarcs()); // before the clock: the solve allocates nothing
    auto start = std::chrono::steady_clock::now();
    solved = solve(p, s, u.interest, d);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!solved) {
    if (read) nameactivities(u.info, d); // the loading names its own failures
    r.kind = d.kind;
    r.status = describe(d.kind).status;
    r.reason = d.reason;
    out.failed = true;
    return false;
  }
  r.solved = true;
  r.nriter = s.nriter;
  r.npv = s.npv;
  return true;
}

// The certificate of the schedule solved in `w`, into the row.
void checkcertificate(const tables &w, const instancesetup &u, done &out) {
  char why[256] = {};
  bool holds = certify(w.p, w.s, u.interest, why, sizeof why);
  out.r.certificate = holds ? solveresult::passed : solveresult::failed;
  if (!holds) {
    out.r.reason = std::string("certificate: ") + why;
    out.failed = true;
  }
}

// The schedule solved in `p`, one row per activity.
void schedulerows(const project &p, const instancesetup &u, const calendar &cal, solveresult &r) {
  std::vector<long long> late;
  lateststarts(p, late);
  for (int i = 0; i < p.nract; ++i) {
    int finish = p.st[i] + p.dur[i];
    // Exactly the term that the NPV sums for this activity.
    double discounted = p.cf[i] * discount(u.interest, finish);
    r.schedule.push_back({activityname(u.info, i), !u.info.id.empty(), p.dur[i], p.cf[i], p.st[i],
                          finish, discounted, u.info.name.empty() ? "" : u.info.name[i],
                          u.earliest[static_cast<std::size_t>(i)],
                          late[static_cast<std::size_t>(i)], cal.dated ? cal.date(p.st[i]) : "",
                          cal.dated ? cal.date(finish) : ""});
  }
}

// The Gantt chart of the schedule solved in `w`, written to `path`.
void writechart(const std::string &file, const std::string &path, const toolparams &t,
                const solveoptions &so, tables &w, const instancesetup &u, done &out) {
  toolparams shown = t;
  shown.offset = u.offset;
  shown.interest = u.interest;
  ganttchart g = solvedchart(file, shown, w.p, w.s, u, w.links);
  g.cal = &so.cal;
  if (out.r.resources) { // no tree holds a schedule that meets the resources
    g.links = nullptr;
    g.npv = out.r.npv;
    g.resources = &w.p;
    g.resourcenames = &u.info.resources;
  }
  if (writesvg(path.c_str(), ganttsvg(g))) out.r.chart = path;
  else out.chartfailure = "cannot write " + path + ": " + std::strerror(errno);
}

// One row of the run: a file and the parameters it is solved with.
struct point {
  std::string file;
  toolparams t;
};

// Every file at every point of the parameter lists, file by file; with a
// folder for --cashflows, each .gpr, .sch or .sm file takes <name>.csv there.
std::vector<point> allpoints(const std::vector<std::string> &files, const solveoptions &so) {
  std::vector<point> points;
  for (const std::string &f : files)
    for (int pctneg : so.pctnegs)
      for (int offset : so.offsets)
        for (double rate : so.rates) {
          point x{f, so.t};
          x.t.pctneg = pctneg;
          x.t.offset = offset;
          x.t.interest = rate;
          if (so.cashdir)
            x.t.cashflows =
                (std::filesystem::path(so.t.cashflows) / (instancename(f) + ".csv")).string();
          points.push_back(x);
        }
  return points;
}

// Solves the `points` on the run's workers and reports them in order; the
// exit status. `width` lays the table out as a run over all the files does.
int solveall(const std::vector<point> &points, const std::vector<std::string> &charts, int width,
             const solveoptions &so, bool listed) {
  std::vector<std::string> files;
  for (const point &x : points) files.push_back(x.file);
  const int capacity = capacityfor(files);
  const int jobs = so.sp.jobs;
  std::vector<std::unique_ptr<tables>> own(static_cast<std::size_t>(jobs));
  std::vector<done> slots(static_cast<std::size_t>(inflight(jobs)));

  auto job = [&](int worker, long long k) {
    std::unique_ptr<tables> &w = own[static_cast<std::size_t>(worker)];
    const std::string &file = files[static_cast<std::size_t>(k)];
    const toolparams &t = points[static_cast<std::size_t>(k)].t;
    done &out = slots[static_cast<std::size_t>(k % inflight(jobs))];
    out = done{};
    // A file too large for memory is that file's failure, and the others go
    // on: an exception must not leave a worker's thread.
    try {
      if (!w) w = std::make_unique<tables>(capacity);
      instancesetup u;
      if (!loadandsolve(file, t, so, *w, u, out)) return;
      if (so.breakschedule) ++w->p.st[w->p.nract - 1];
      if (so.verify && !so.resources) checkcertificate(*w, u, out);
      if (so.withschedule) schedulerows(w->p, u, so.cal, out.r);
      if (!so.ganttdir.empty())
        writechart(file, charts[static_cast<std::size_t>(k)], t, so, *w, u, out);
    } catch (const std::bad_alloc &) {
      out = done{};
      out.r.file = file;
      out.r.kind = failure::toomany;
      out.r.reason = "not enough memory for the tables of this network";
      out.failed = true;
    }
  };

  solvereport report(standardoutput(), so.format, so.withschedule, so.verify, !so.ganttdir.empty(),
                     width, so.sp.header(), so.resources, so.cal.dated);
  const bool lists = so.pctnegs.size() * so.offsets.size() * so.rates.size() > 1;
  progress bar(files.size(), lists ? "points" : "files");
  // The line is cleared before a report that would land on the same terminal.
  const bool outtoterminal = isatty(STDOUT_FILENO) != 0;
  int status = listed ? 0 : 1;
  auto take = [&](long long k) {
    const done &out = slots[static_cast<std::size_t>(k % inflight(jobs))];
    if (!out.chartfailure.empty()) {
      bar.clear();
      std::fprintf(stderr, "quorrel-tool solve: %s\n", out.chartfailure.c_str());
      status = 1;
    }
    if (out.failed) status = 1;
    if (!out.notes.empty() || !out.cashnote.empty()) bar.clear();
    for (const std::string &n : out.notes)
      std::fprintf(stderr, "%s: %s\n", out.r.file.c_str(), n.c_str());
    if (!out.cashnote.empty()) std::fprintf(stderr, "%s\n", out.cashnote.c_str());
    if (outtoterminal || !out.r.reason.empty()) bar.clear();
    report.add(out.r);
    bar.show(static_cast<std::size_t>(k + 1));
    return true;
  };
  runinorder(static_cast<long long>(files.size()), jobs, job, take);
  report.finish();
  return status;
}

} // namespace

int solvecommand(int argc, char **argv) {
  options o("solve", argc, argv);
  if (o.help()) {
    usage(stdout);
    return 0;
  }
  solveoptions so;
  if (!readoptions(o, so)) return 2;
  bool listed = true;
  std::vector<std::string> files = instancefiles(o, o.words(), listed);
  // A folder of cash-flow files gives each instance file its <name>.csv.
  so.cashdir = !so.t.cashflows.empty() && std::filesystem::is_directory(so.t.cashflows);
  bool givesvalues = false;
  for (const std::string &f : files) givesvalues = givesvalues || formatof(f).givesvalues;
  if (!so.t.cashflows.empty() && (givesvalues || (!so.cashdir && files.size() != 1))) {
    o.complain(so.cashdir ? "--cashflows DIR goes with .gpr, .sch and .sm files"
                          : "--cashflows goes with one .gpr, .sch or .sm file (or name a folder "
                            "of <name>.csv files)");
    return 2;
  }
  diagnosis csv;
  if (!so.t.cashflows.empty() && !so.cashdir && !cashflowfile(so.t.cashflows.c_str(), csv)) {
    o.complain("%s", csv.reason);
    return 1;
  }
  if (!so.ganttdir.empty()) {
    std::error_code e;
    std::filesystem::create_directories(so.ganttdir, e);
    if (e) {
      o.complain("cannot create %s: %s", so.ganttdir.c_str(), e.message().c_str());
      return 1;
    }
  }
  std::vector<point> points = allpoints(files, so);
  std::vector<std::string> pointfiles;
  for (const point &x : points) pointfiles.push_back(x.file);
  const std::vector<std::string> charts = chartnames(so, pointfiles);
  // Every part lays out its table as a run over all the files does.
  int width = 0;
  for (const std::string &f : files) width = std::max(width, static_cast<int>(f.size()));
  const std::size_t from = so.sp.from(points.size()), to = so.sp.to(points.size());
  points = std::vector<point>(points.begin() + static_cast<std::ptrdiff_t>(from),
                              points.begin() + static_cast<std::ptrdiff_t>(to));
  return solveall(points, charts, width, so, listed);
}

} // namespace quorrel
