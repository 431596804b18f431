// quorrel-tool solve: the program's solve of each file given, with the schedule
// itself, the certificate of optimality and Gantt charts.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "search/certificate.h"
#include "search/search.h"
#include "tools/charts/gantt.h"
#include "tools/charts/svgtext.h"
#include "tools/cli/instancefiles.h"
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/cli/spread.h"
#include "tools/commands/tool.h"
#include "tools/loadinstance.h"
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
      "\n"
      "  --pctneg N           percentage of negative cash flows, 0..100 (50)\n"
      "  --cashflow-seed S    draw the cash flows from seed S, 0..2147483647 (0, the\n"
      "                       program's: every instance draws the same cash flow for\n"
      "                       the same activity number)\n"
      "  --cashflows CSV      the cash flows of one .gpr, .sch or .sm file instead of\n"
      "                       drawn ones: lines \"activity,cashflow\", activities\n"
      "                       numbered from 1 as in the file, 0 for those not listed\n"
      "  --deadline T         deadline: the end activity starts by time T\n"
      "  --deadline-offset N  deadline: time units above the earliest project end (0;\n"
      "                       a project file's own deadline holds over it)\n"
      "  --interest X         interest rate per time unit, -10..10 (a project file's,\n"
      "                       else 0.01)\n"
      "  --format F           table, csv (one header line) or json (one array) (table)\n"
      "  --schedule           add each activity: index (from 0, as in info.out), duration,\n"
      "                       cash flow, start, finish and discounted cash flow\n"
      "  --verify             check the certificate of optimality of each schedule\n"
      "  --gantt DIR          write a Gantt chart of each schedule into DIR, named after\n"
      "                       the file's path (UBO10/D1.gpr: DIR/UBO10-D1.svg); the csv\n"
      "                       and json rows name it\n"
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

} // namespace

int solvecommand(int argc, char **argv) {
  options o("solve", argc, argv);
  if (o.flag("help")) {
    usage(stdout);
    return 0;
  }
  toolparams t;
  std::string formatname = "table", ganttdir;
  spread sp;
  bool withschedule = o.flag("schedule");
  bool verify = o.flag("verify");
  // For the tests only: moves the end activity one time unit after the
  // solve, so that the certificate has a broken schedule to reject.
  bool breakschedule = o.flag("break-schedule-for-test");
  t.fixeddeadline = o.given("deadline");
  t.fixedinterest = o.given("interest");
  if (!o.integer("pctneg", t.pctneg, 0, 100) ||
      !o.integer("cashflow-seed", t.cashseed, 0, 2147483647) ||
      !o.integer("deadline-offset", t.offset, -1000000, 1000000) ||
      !o.integer("deadline", t.deadline, -maxdeadline, maxdeadline) ||
      !o.real("interest", t.interest, -10.0, 10.0) || !o.text("cashflows", t.cashflows) ||
      !o.text("format", formatname) || !o.text("gantt", ganttdir) || !sp.read(o) || !o.finish())
    return 2;
  if (t.fixeddeadline && o.given("deadline-offset")) {
    o.complain("give --deadline or --deadline-offset, not both");
    return 2;
  }
  reportformat format;
  if (formatname == "table") format = reportformat::table;
  else if (formatname == "csv") format = reportformat::csv;
  else if (formatname == "json") format = reportformat::json;
  else {
    o.complain("--format is table, csv or json, not \"%s\"", formatname.c_str());
    return 2;
  }
  if (o.words().empty()) {
    o.complain("no instance file given (see --help)");
    return 2;
  }
  bool listed = true;
  std::vector<std::string> files = instancefiles(o, o.words(), listed);
  if (!t.cashflows.empty() && (files.size() != 1 || formatof(files[0]).givesvalues)) {
    o.complain("--cashflows goes with one .gpr, .sch or .sm file");
    return 2;
  }
  if (!ganttdir.empty()) {
    std::error_code e;
    std::filesystem::create_directories(ganttdir, e);
    if (e) {
      o.complain("cannot create %s: %s", ganttdir.c_str(), e.message().c_str());
      return 1;
    }
  }

  // The part of the files that this run solves, and the chart names that a
  // run over all of them would give.
  const std::size_t from = sp.from(files.size()), to = sp.to(files.size());
  std::vector<std::string> charts;
  if (!ganttdir.empty()) {
    std::set<std::string> taken;
    for (std::size_t n = 0; n < to; ++n) {
      std::string path = chartpath(ganttdir, files[n], taken);
      if (n >= from) charts.push_back(path);
    }
  }
  // Every part lays out its table as a run over all the files does.
  int width = 0;
  for (const std::string &f : files) width = std::max(width, static_cast<int>(f.size()));
  files = std::vector<std::string>(files.begin() + static_cast<std::ptrdiff_t>(from),
                                   files.begin() + static_cast<std::ptrdiff_t>(to));

  // Each thread solves in tables of its own, sized for the largest file.
  const int capacity = capacityfor(files);
  struct tables {
    explicit tables(int c) : p(c), s(c) {}
    project p;
    searchstate s;
    std::vector<std::pair<int, int>> links; // the tree arcs of the schedule, for the chart
  };
  std::vector<std::unique_ptr<tables>> own(static_cast<std::size_t>(sp.jobs));
  // What a job leaves for the report: the row, and whether its chart was written.
  struct done {
    solveresult r;
    bool failed = false; // not solved, or the certificate does not hold
    std::string chartfailure;
  };
  std::vector<done> slots(static_cast<std::size_t>(inflight(sp.jobs)));

  auto job = [&](int worker, long long k) {
    std::unique_ptr<tables> &w = own[static_cast<std::size_t>(worker)];
    if (!w) w = std::make_unique<tables>(capacity);
    project &p = w->p;
    searchstate &s = w->s;
    const std::string &file = files[static_cast<std::size_t>(k)];
    done &out = slots[static_cast<std::size_t>(k % inflight(sp.jobs))];
    out = done{};
    solveresult &r = out.r;
    r.file = file;
    diagnosis d;
    instancesetup u;
    bool read = fileorfolder(file) && loadinstance(file, t, p, u, d);
    if (!fileorfolder(file)) d.set(notfound, "not a file or folder");
    r.activities = u.activities;
    r.given = u.given;
    r.pctneg = u.pctneg;
    r.cashseed = t.cashseed;
    r.interest = u.interest;
    r.deadlineknown = u.deadlineknown;
    r.deadline = u.deadline;
    r.offset = u.offset;

    bool solved = false;
    if (read) {
      s.fitarcs(p.nrarcs()); // before the clock: the solve allocates nothing
      auto start = std::chrono::steady_clock::now();
      solved = solve(p, s, u.interest, d);
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!solved) {
      nameactivities(u.info, d);
      r.kind = d.kind;
      r.reason = d.reason;
      out.failed = true;
      return;
    }

    r.solved = true;
    r.nriter = s.nriter;
    r.npv = s.npv;
    if (breakschedule) ++p.st[p.nract - 1];
    if (verify) {
      char why[256] = {};
      bool holds = certify(p, s, u.interest, why, sizeof why);
      r.certificate = holds ? solveresult::passed : solveresult::failed;
      if (!holds) {
        r.reason = std::string("certificate: ") + why;
        out.failed = true;
      }
    }
    for (int i = 0; withschedule && i < p.nract; ++i) {
      int finish = p.st[i] + p.dur[i];
      // Exactly the term that the NPV sums for this activity.
      double discounted = std::exp(static_cast<double>(finish) * -u.interest) *
                          static_cast<double>(p.cf[i]);
      r.schedule.push_back({i, p.dur[i], p.cf[i], p.st[i], finish, discounted,
                            u.info.id.empty() ? "" : u.info.id[i],
                            u.info.name.empty() ? "" : u.info.name[i]});
    }
    if (!ganttdir.empty()) {
      toolparams shown = t;
      shown.offset = u.offset;
      shown.interest = u.interest;
      const std::string &path = charts[static_cast<std::size_t>(k)];
      ganttchart g = solvedchart(file, shown, p, s, u, w->links);
      if (writesvg(path.c_str(), ganttsvg(g))) r.chart = path;
      else out.chartfailure = "cannot write " + path + ": " + std::strerror(errno);
    }
  };

  solvereport report(stdout, format, withschedule, verify, !ganttdir.empty(), width, sp.header());
  progress bar(files.size(), "files");
  // The line is cleared before a report that would land on the same terminal.
  const bool outtoterminal = isatty(STDOUT_FILENO) != 0;
  int status = listed ? 0 : 1;
  auto take = [&](long long k) {
    const done &out = slots[static_cast<std::size_t>(k % inflight(sp.jobs))];
    if (!out.chartfailure.empty()) {
      bar.clear();
      std::fprintf(stderr, "quorrel-tool solve: %s\n", out.chartfailure.c_str());
      status = 1;
    }
    if (out.failed) status = 1;
    if (outtoterminal || !out.r.reason.empty()) bar.clear();
    report.add(out.r);
    bar.show(static_cast<std::size_t>(k + 1));
    return true;
  };
  runinorder(static_cast<long long>(files.size()), sp.jobs, job, take);
  report.finish();
  return status;
}

} // namespace quorrel
