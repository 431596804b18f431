// The three report formats of `solve`: a table, csv and json, written one
// instance at a time.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "formats/fieldtext.h"
#include "instance/failure.h"
#include "tools/reports/rowwriter.h"

namespace quorrel {

// One activity of a solved schedule.
struct schedulerow {
  // The activity as the file names it: its number there, or a project file's
  // id (formats/activitylabel.h); `byid` for the latter.
  std::string activity;
  bool byid;
  int duration;
  double cashflow;
  int start, finish;
  double discounted; // cashflow * exp(-interest * finish), as the NPV sums it
  std::string name;  // of a project file's activity; "" otherwise
  // Its time window: the earliest start of the lags as the search takes them,
  // the latest start that keeps them and the deadline (nolatest when nothing
  // bounds it), and the total float between them.
  int earliest;
  long long latest;
  std::string startdate, finishdate; // with --start-date, else ""
};

// One instance as `solve` reports it.
struct solveresult {
  std::string file;
  bool solved = false;
  failure kind = failure::notfound; // when not solved
  std::string reason;               // why it was not solved, or why the certificate failed
  std::string chart;                // the Gantt chart written, or ""
  int activities = -1;              // -1 when the file did not say
  int nriter = 0;
  double npv = 0.0;
  // The parameters of the row: given or drawn cash flows (with their pctneg
  // and seed), the rate, and the deadline with its offset above the earliest end as read,
  // once the file has been read that far.
  bool given = false;
  int pctneg = 0, cashseed = 0;
  double interest = 0.0;
  bool deadlineknown = false;
  int deadline = 0, offset = 0;
  double seconds = 0.0;
  enum { notchecked, passed, failed } certificate = notchecked;
  // With resources (solve --resources): `solved` when a schedule was found,
  // the status of the search, a proven upper bound, the relative gap and the
  // nodes; `certificate` is then the check of the schedule against the
  // relations, the deadline and the capacities.
  bool resources = false;
  std::string status;
  double bound = 0.0, gap = 0.0;
  long long nodes = 0;
  bool heuristic = false; // the heuristic found a schedule, of NPV:
  double heuristicnpv = 0.0;
  std::vector<schedulerow> schedule; // filled with --schedule
};

enum class reportformat { table, csv, json };

// Writes the results one instance at a time, so a long batch shows them as it goes.
class solvereport {
public:
  // `charts`: the csv and json rows name each instance's Gantt chart.
  // `header` false leaves out the header line of a table or a csv.
  // `dated`: the schedule gives the dates of its starts and finishes too.
  solvereport(checkedstream &out, reportformat f, bool schedule, bool verify, bool charts,
              int filewidth, bool header = true, bool resources = false, bool dated = false);
  void add(const solveresult &r);
  void finish();

private:
  void tableline(const solveresult &r);
  void csvline(const solveresult &r, const schedulerow *a);
  void jsonobject(const solveresult &r);
  void sayreason(const solveresult &r);

  checkedstream &out;
  reportformat format;
  bool schedule, verify, charts, resources, dated;
  int filewidth;
  std::optional<rowwriter> rows; // of a csv or json report
};

} // namespace quorrel
