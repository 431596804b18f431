#include "tools/reports/solvereport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "formats/activitylabel.h"
#include "formats/fieldtext.h"
#include "instance/lateststarts.h"
#include "tools/reports/rowwriter.h"

namespace quorrel {

namespace {

// Two decimals, as "%.2f" gives them, but a value that rounds to zero shows
// as "0.00" whatever its sign: a delayed activity of a tiny negative
// discounted cash flow is no loss of "-0.00".
std::string twodecimals(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  if (std::strcmp(buf, "-0.00") == 0) return "0.00";
  return buf;
}

const char *certificatetext(const solveresult &r) {
  switch (r.certificate) {
  case solveresult::passed: return "passed";
  case solveresult::failed: return "failed";
  default: return "";
  }
}

const char *statustext(const solveresult &r) {
  return r.resources ? r.status.c_str() : statustext(r.solved, r.kind);
}

std::string sixdecimals(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", x);
  return buf;
}

// The fields of an instance's row: the certificate in json only with
// --verify, the chart only with --gantt.
// With resources: npv, bound, gap and nodes in place of nriter and npv, and
// the check of the schedule in place of the certificate.
void resultfields(reportrow &w, const solveresult &r, bool verify, bool charts, bool resources) {
  w.text("file", r.file);
  w.text("status", statustext(r));
  w.value("activities", r.activities >= 0 ? std::to_string(r.activities) : "");
  if (resources) {
    const bool bounded = r.solved || r.status == "unknown";
    w.value("npv", r.solved ? numbertext(r.npv) : "");
    w.value("bound", bounded ? numbertext(r.bound) : "");
    w.value("gap", r.solved ? numbertext(r.gap) : "");
    w.value("nodes", r.resources ? std::to_string(r.nodes) : "");
    w.value("heuristic", r.heuristic ? numbertext(r.heuristicnpv) : "");
  } else {
    w.value("nriter", r.solved ? std::to_string(r.nriter) : "");
    w.value("npv", r.solved ? numbertext(r.npv) : "");
  }
  w.value("deadline", r.deadlineknown ? std::to_string(r.deadline) : "");
  w.value("offset", r.deadlineknown ? std::to_string(r.offset) : "");
  w.value("interest", numbertext(r.interest));
  w.cashflows(r.given, r.pctneg, r.cashseed);
  w.value("seconds", r.solved || r.resources ? sixdecimals(r.seconds) : "");
  if (!w.json || verify) w.textornull(resources ? "check" : "certificate", certificatetext(r));
  w.textornull("reason", r.reason);
  if (charts) w.textornull("chart", r.chart);
}

// The fields of one activity of the schedule, all absent without one; json
// leaves out a name that the activity does not have. The activity and its
// cash flow are columns that --cashflows reads back.
void activityfields(reportrow &w, const schedulerow *a, bool dated) {
  auto whole = [&](int schedulerow::*v) { return a != nullptr ? std::to_string(a->*v) : ""; };
  auto real = [&](double schedulerow::*v) { return a != nullptr ? numbertext(a->*v) : ""; };
  if (a != nullptr && a->byid) w.text("activity", a->activity);
  else w.value("activity", a != nullptr ? a->activity : "");
  w.value("duration", whole(&schedulerow::duration));
  w.value("cashflow", real(&schedulerow::cashflow));
  w.value("start", whole(&schedulerow::start));
  w.value("finish", whole(&schedulerow::finish));
  w.value("discounted", real(&schedulerow::discounted));
  if (!w.json || (a != nullptr && !a->name.empty())) w.text("name", a != nullptr ? a->name : "");
  const bool bounded = a != nullptr && a->latest != nolatest;
  w.value("earliest", whole(&schedulerow::earliest));
  w.value("latest", bounded ? std::to_string(a->latest) : "");
  w.value("float", bounded ? std::to_string(a->latest - a->earliest) : "");
  w.value("critical", a == nullptr ? "" : bounded && a->latest == a->earliest ? "true" : "false");
  if (dated) {
    w.text("startdate", a != nullptr ? a->startdate : "");
    w.text("finishdate", a != nullptr ? a->finishdate : "");
  }
}

// The schedule as a json array of objects, one per activity.
std::string schedulelist(const solveresult &r, bool dated) {
  std::string list = "[";
  for (std::size_t k = 0; k < r.schedule.size(); ++k) {
    reportrow a(true);
    activityfields(a, &r.schedule[k], dated);
    list += (k > 0 ? ",\n    {" : "\n    {") + a.fields + "}";
  }
  return list + (r.schedule.empty() ? "]" : "\n  ]");
}

// A row with every column of the run's rows, for the csv header.
reportrow columns(bool json, bool schedule, bool verify, bool charts, bool resources, bool dated) {
  reportrow w(json);
  resultfields(w, solveresult{}, verify, charts, resources);
  if (schedule && !json) activityfields(w, nullptr, dated);
  return w;
}

} // namespace

solvereport::solvereport(checkedstream &to, reportformat f, bool withschedule, bool withverify,
                         bool withcharts, int width, bool header, bool withresources,
                         bool withdates)
    : out(to), format(f), schedule(withschedule), verify(withverify), charts(withcharts),
      resources(withresources), dated(withdates), filewidth(std::max(width, 4)) {
  if (format != reportformat::table) {
    rows.emplace(out,
                 columns(format == reportformat::json, schedule, verify, charts, resources, dated),
                 header);
    return;
  }
  if (!header) return;
  if (resources) {
    out.print("%-*s  %-10s  %10s  %12s  %12s  %8s  %9s  %8s  %9s", filewidth, "file", "status",
              "activities", "npv", "bound", "gap", "nodes", "deadline", "time (s)");
    out.print(verify ? "  check\n" : "\n");
    return;
  }
  out.print("%-*s  %-13s  %10s  %6s  %12s  %8s  %9s", filewidth, "file", "status", "activities",
            "nriter", "npv", "deadline", "time (s)");
  out.print(verify ? "  certificate\n" : "\n");
}

void solvereport::add(const solveresult &r) {
  switch (format) {
  case reportformat::table: tableline(r); break;
  case reportformat::csv:
    if (!schedule || r.schedule.empty()) csvline(r, nullptr);
    for (const schedulerow &a : r.schedule) csvline(r, &a);
    break;
  case reportformat::json: jsonobject(r); break;
  }
  if (format != reportformat::table) sayreason(r);
  out.flush();
}

// The reason on standard error too, in every format: rows sent to a file or
// to another program would leave the terminal silent.
void solvereport::sayreason(const solveresult &r) {
  if (r.reason.empty()) return;
  out.flush();
  std::fprintf(stderr, "%s: %s\n", r.file.c_str(), r.reason.c_str());
}

void solvereport::finish() {
  if (rows) rows->finish();
  out.flush();
}

void solvereport::tableline(const solveresult &r) {
  out.print(resources ? "%-*s  %-10s" : "%-*s  %-13s", filewidth, r.file.c_str(), statustext(r));
  if (r.activities >= 0) out.print("  %10d", r.activities);
  else out.print("  %10s", "-");
  if (resources) {
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.2f%%", 100.0 * r.gap);
    const bool bounded = r.solved || r.status == "unknown";
    out.print("  %12s  %12s  %8s  %9lld", r.solved ? twodecimals(r.npv).c_str() : "-",
              bounded ? twodecimals(r.bound).c_str() : "-", r.solved ? gap : "-", r.nodes);
    if (r.deadlineknown) out.print("  %8d  %9.3f", r.deadline, r.seconds);
    else out.print("  %8s  %9s", "-", "-");
  } else if (r.solved)
    out.print("  %6d  %12s  %8d  %9.3f", r.nriter, twodecimals(r.npv).c_str(), r.deadline,
              r.seconds);
  else out.print("  %6s  %12s  %8s  %9s", "-", "-", "-", "-");
  if (verify) out.print("  %s", r.solved ? certificatetext(r) : "-");
  out.print("\n");
  sayreason(r);
  if (!r.schedule.empty()) {
    // An instance file's activities lead with their numbers; a project file's
    // ids, of any length, come last with the names.
    const bool named = r.schedule.front().byid;
    out.print("\n    %s%8s  %9s  %8s  %8s  %12s  %8s  %8s  %8s  %8s", named ? "" : "activity  ",
              "duration", "cash flow", "start", "finish", "discounted", "earliest", "latest",
              "float", "critical");
    if (dated) out.print("  %-10s  %s", "start date", "finish date");
    out.print("%s\n", named ? "  activity" : "");
    for (const schedulerow &a : r.schedule) {
      std::string label = a.activity;
      if (!a.name.empty()) label += " " + a.name;
      const bool bounded = a.latest != nolatest;
      const std::string latest = bounded ? std::to_string(a.latest) : "-";
      const std::string slack = bounded ? std::to_string(a.latest - a.earliest) : "-";
      if (named) out.print("    ");
      else out.print("    %8s  ", a.activity.c_str());
      out.print("%8d  %9s  %8d  %8d  %12s  %8d  %8s  %8s  %8s", a.duration,
                numbertext(a.cashflow).c_str(), a.start, a.finish,
                twodecimals(a.discounted).c_str(), a.earliest, latest.c_str(), slack.c_str(),
                bounded && a.latest == a.earliest ? "yes" : "no");
      if (dated)
        out.print(named ? "  %-10s  %-11s" : "  %-10s  %s", a.startdate.c_str(),
                  a.finishdate.c_str());
      out.print("%s%s\n", named ? "  " : "", named ? label.c_str() : "");
    }
    out.print("\n");
  }
}

void solvereport::csvline(const solveresult &r, const schedulerow *a) {
  reportrow w(false);
  resultfields(w, r, verify, charts, resources);
  if (schedule) activityfields(w, a, dated);
  rows->add(w);
}

void solvereport::jsonobject(const solveresult &r) {
  reportrow w(true);
  resultfields(w, r, verify, charts, resources);
  if (schedule) w.value("schedule", schedulelist(r, dated));
  rows->add(w);
}

} // namespace quorrel
