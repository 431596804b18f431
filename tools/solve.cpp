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
#include <set>
#include <string>
#include <vector>

#include "instance/readtables.h"
#include "search/certificate.h"
#include "search/search.h"
#include "tools/gantt.h"
#include "tools/instancefiles.h"
#include "tools/loadinstance.h"
#include "tools/options.h"
#include "tools/progress.h"
#include "tools/solvereport.h"
#include "tools/tool.h"

namespace {

void usage(std::FILE *to) {
  std::fprintf(
      to, "usage: quorrel-tool solve FILE|DIR... [options]\n"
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
          "  --deadline-offset N  deadline: time units above the earliest project end (0)\n"
          "  --interest X         interest rate per time unit (a project file's, else 0.01)\n"
          "  --format F           table, csv (one header line) or json (one array) (table)\n"
          "  --schedule           add each activity: index (from 0, as in info.out), duration,\n"
          "                       cash flow, start, finish and discounted cash flow\n"
          "  --verify             check the certificate of optimality of each schedule\n"
          "  --gantt DIR          write a Gantt chart of each schedule into DIR, named after\n"
          "                       the file's path (UBO10/D1.gpr: DIR/UBO10-D1.svg); the csv\n"
          "                       and json rows name it\n"
          "\n"
          "Exit status: 0 when every instance is solved (and its certificate holds), 1 when\n"
          "one is not, 2 for a usage error.\n");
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
  // Normalising first makes spellings such as a/./D1.gpr and a/D1.gpr yield the same base name.
  const fs::path path = fs::path(file).lexically_normal();
  // For ../UBO10/D1.gpr the loop skips ".." and leaves "UBO10-", to which the stem adds "D1".
  for (const fs::path &part : path.parent_path().relative_path())
    if (part != ".." && !part.empty()) base += part.string() + "-";
  base += path.stem().string();
  std::string name = base;
  // The insert both tests a name and reserves it, so the same set has to serve the whole run. The
  // suffix is put on base, not on the last try, which gives D1, D1-2, D1-3 and not D1-2-3.
  for (int k = 2; !taken.insert(name).second; ++k) name = base + "-" + std::to_string(k);
  return (fs::path(dir) / (name + ".svg")).string();
}

} // namespace

// Checks the options first, then loads, solves and reports the files one by one. A file that fails
// sets the status to 1 and the loop goes on, so one bad instance does not cost the results of the
// others. Status 2 is returned only before any file is loaded.
int solvecommand(int argc, char **argv) {
  options o("solve", argc, argv);
  if (o.flag("help")) {
    usage(stdout);
    return 0;
  }
  toolparams t;
  std::string formatname = "table", ganttdir;
  bool withschedule = o.flag("schedule");
  bool verify = o.flag("verify");
  // For the tests only: moves the end activity one time unit after the
  // solve, so that the certificate has a broken schedule to reject.
  bool breakschedule = o.flag("break-schedule-for-test");
  // Whether an option was given is kept apart from its value, because the value alone cannot tell
  // a default from the same number typed by the user.
  t.fixeddeadline = o.given("deadline");
  t.fixedinterest = o.given("interest");
  // The chain stops at the first option that is refused. finish comes last, after the options have
  // been asked for.
  if (!o.integer("pctneg", t.pctneg, 0, 100) ||
      !o.integer("cashflow-seed", t.cashseed, 0, 2147483647) ||
      !o.integer("deadline-offset", t.offset, -1000000, 1000000) ||
      !o.integer("deadline", t.deadline, -maxdeadline, maxdeadline) ||
      !o.real("interest", t.interest, -10.0, 10.0) || !o.text("cashflows", t.cashflows) ||
      !o.text("format", formatname) || !o.text("gantt", ganttdir) || !o.finish())
    return 2;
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
  // When listed comes back false, the files that were found are still solved, but the exit status
  // starts at 1.
  bool listed = true;
  const std::vector<std::string> files = instancefiles(o, o.words(), listed);
  // The count is of the files found, not of the words given, so an empty list is refused here too.
  if (!t.cashflows.empty() && (files.size() != 1 || formatof(files[0]) == fileformat::json)) {
    o.complain("--cashflows goes with one .gpr, .sch or .sm file");
    return 2;
  }
  // The folder is made before the first solve, so a long run does not find out at its first chart
  // that it has nowhere to write. A folder that already exists is no error. The status is 1 and
  // not 2, since the command line itself was well formed.
  if (!ganttdir.empty()) {
    std::error_code e;
    std::filesystem::create_directories(ganttdir, e);
    if (e) {
      o.complain("cannot create %s: %s", ganttdir.c_str(), e.message().c_str());
      return 1;
    }
  }

  // One project and one search state, with a capacity taken from the whole list, are reused for
  // each file. Anything needed from p or s must therefore be used or copied before the next file
  // is loaded.
  const int capacity = capacityfor(files);
  project p(capacity);
  searchstate s(capacity);
  std::vector<int> earliest;
  std::vector<std::pair<int, int>> links; // the tree arcs of the schedule, for the chart
  std::set<std::string> charts;

  // The longest path sets the width of the file column, so it has to be known before the report
  // prints its header.
  int width = 0;
  for (const std::string &f : files) width = std::max(width, static_cast<int>(f.size()));
  solvereport report(stdout, format, withschedule, verify, !ganttdir.empty(), width);
  progress bar(files.size(), "files");
  // The line is cleared before a report that would land on the same terminal.
  const bool outtoterminal = isatty(STDOUT_FILENO) != 0;
  int status = listed ? 0 : 1;

  for (std::size_t n = 0; n < files.size(); ++n) {
    const std::string &file = files[n];
    // n is the number of files already finished, 0 while the first one is worked on.
    bar.show(n);
    // The result, the diagnosis and the setup are new for each file, so a failed read cannot show
    // values of the file before it.
    solveresult r;
    r.file = file;
    diagnosis d;
    instancesetup u;
    // loadinstance is not called for a path that is neither file nor folder; the next line gives
    // the reason instead.
    bool read = fileorfolder(file) && loadinstance(file, t, p, u, d);
    if (!fileorfolder(file)) d.set(notfound, "not a file or folder");
    // Copied whether or not the read succeeded, so that the row of a failed file still shows what
    // was learned before the failure.
    r.activities = u.activities;
    r.given = u.given;
    r.pctneg = u.pctneg;
    r.interest = u.interest;
    r.deadlineknown = u.deadlineknown;
    r.deadline = u.deadline;
    r.offset = u.offset;
    // p.st holds the schedule's start times after the solve, so the earliest starts are copied out
    // now for the chart.
    if (read) earliest.assign(p.st.begin(), p.st.begin() + p.nract);

    bool solved = false;
    if (read) {
      // Only the search is timed, not the reading, the certificate or the chart. The steady clock
      // keeps a change of the system time out of the result.
      auto start = std::chrono::steady_clock::now();
      solved = solve(p, s, u.interest, d);
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A failed read and a failed search both end here, with the reason in d. The row is still
    // reported, and continue skips the certificate, schedule and chart, which need a solution.
    if (!solved) {
      bar.clear();
      r.kind = d.kind;
      r.reason = d.reason;
      report.add(r);
      status = 1;
      continue;
    }

    r.solved = true;
    r.nriter = s.nriter;
    r.npv = s.npv;
    // r.npv is already stored, so the row keeps the NPV of the solve while the certificate, the
    // schedule and the chart see the moved end activity.
    if (breakschedule) ++p.st[p.nract - 1];
    if (verify) {
      char why[256] = {};
      // A certificate that does not hold leaves r.solved true: the row keeps its NPV and gains a
      // reason, and the exit status becomes 1.
      bool holds = certify(p, s, u.interest, why, sizeof why);
      r.certificate = holds ? solveresult::passed : solveresult::failed;
      if (!holds) {
        r.reason = std::string("certificate: ") + why;
        status = 1;
      }
    }
    // Without --schedule the condition is false at once and r.schedule stays empty.
    for (int i = 0; withschedule && i < p.nract; ++i) {
      // Cash flows are discounted at the finish, not the start: start 3, duration 4 and rate 0.01
      // give finish 7 and the factor exp(-0.07), about 0.932.
      int finish = p.st[i] + p.dur[i];
      // Exactly the term that the NPV sums for this activity.
      double discounted = std::exp(static_cast<double>(finish) * -u.interest) *
                          static_cast<double>(p.cf[i]);
      r.schedule.push_back({i, p.dur[i], p.cf[i], p.st[i], finish, discounted,
                            u.info.id.empty() ? "" : u.info.id[i],
                            u.info.name.empty() ? "" : u.info.name[i]});
    }
    if (!ganttdir.empty()) {
      // A copy takes the offset and rate used for this instance, because t must reach the next
      // file as the options set it.
      toolparams shown = t;
      shown.offset = u.offset;
      shown.interest = u.interest;
      std::string path = chartpath(ganttdir, file, charts);
      links.clear();
      // Entries marked in tdead are passed over, so the chart gets only the unmarked arcs.
      for (int k = 0; k < s.nrtree; ++k)
        if (s.tdead[k] == 0) links.push_back({s.ttail[k], s.thead[k]});
      // The chart data points into p, earliest, u and links instead of owning copies, so it is
      // written before the next file refills them. A null ids or names pointer means that the
      // instance has none.
      ganttchart g{.name = file,
                   .npv = s.npv,
                   .params = shown,
                   .nract = p.nract,
                   .deadline = p.deadline,
                   .dur = p.dur.data(),
                   .cf = p.cf.data(),
                   .st = p.st.data(),
                   .earliest = earliest.data(),
                   .given = u.given,
                   .ids = u.info.id.empty() ? nullptr : u.info.id.data(),
                   .names = u.info.name.empty() ? nullptr : u.info.name.data(),
                   .links = &links};
      if (writegantt(path.c_str(), g)) {
        // The row names a chart only once it is written; a failed write leaves the name empty and
        // sets the status, but the solved row is still reported.
        r.chart = path;
      } else {
        bar.clear();
        std::fprintf(stderr, "quorrel-tool solve: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        status = 1;
      }
    }
    // A reason also goes to standard error, so the progress line is cleared for it even when the
    // rows go to a file.
    if (outtoterminal || !r.reason.empty()) bar.clear();
    report.add(r);
  }
  // Closes the json array, also when every instance failed; the early returns all come before the
  // report is opened.
  report.finish();
  return status;
}
