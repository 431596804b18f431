#include "tools/reports/solvereport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/activitylabel.h"
#include "formats/fieldtext.h"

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

// The pctneg and the seed of drawn cash flows, or "given" for each.
std::string pctnegtext(const solveresult &r) {
  return r.given ? "given" : std::to_string(r.pctneg);
}
std::string seedtext(const solveresult &r) {
  return r.given ? "given" : std::to_string(r.cashseed);
}

const char *statustext(const solveresult &r) {
  return r.solved ? "optimal" : describe(r.kind).status;
}

} // namespace

solvereport::solvereport(std::FILE *to, reportformat f, bool withschedule, bool withverify,
                         bool withcharts, int width, bool header)
    : out(to), format(f), schedule(withschedule), verify(withverify), charts(withcharts),
      filewidth(std::max(width, 4)) {
  if (!header && format != reportformat::json) return;
  switch (format) {
  case reportformat::table:
    std::fprintf(out, "%-*s  %-13s  %10s  %6s  %12s  %8s  %9s", filewidth, "file", "status",
                 "activities", "nriter", "npv", "deadline", "time (s)");
    std::fprintf(out, verify ? "  certificate\n" : "\n");
    break;
  case reportformat::csv:
    std::fprintf(out, "file,status,activities,nriter,npv,deadline,offset,interest,pctneg,"
                      "cashflowseed,seconds,"
                      "certificate,reason");
    if (charts) std::fprintf(out, ",chart");
    std::fprintf(out,
                 schedule ? ",index,duration,cashflow,start,finish,discounted,id,name\n" : "\n");
    break;
  case reportformat::json: std::fprintf(out, "["); break;
  }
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
  ++count;
  std::fflush(out);
}

void solvereport::finish() {
  if (format == reportformat::json) std::fprintf(out, count > 0 ? "\n]\n" : "]\n");
  std::fflush(out);
}

void solvereport::tableline(const solveresult &r) {
  std::fprintf(out, "%-*s  %-13s", filewidth, r.file.c_str(), statustext(r));
  if (r.activities >= 0) std::fprintf(out, "  %10d", r.activities);
  else std::fprintf(out, "  %10s", "-");
  if (r.solved)
    std::fprintf(out, "  %6d  %12s  %8d  %9.3f", r.nriter, twodecimals(r.npv).c_str(), r.deadline,
                 r.seconds);
  else std::fprintf(out, "  %6s  %12s  %8s  %9s", "-", "-", "-", "-");
  if (verify) std::fprintf(out, "  %s", r.solved ? certificatetext(r) : "-");
  std::fprintf(out, "\n");
  if (!r.reason.empty()) {
    std::fflush(out);
    std::fprintf(stderr, "%s: %s\n", r.file.c_str(), r.reason.c_str());
  }
  if (!r.schedule.empty()) {
    // A project file's activities are named by their ids and names.
    bool named = false;
    for (const schedulerow &a : r.schedule) named = named || !a.id.empty();
    std::fprintf(out, "\n    %6s  %8s  %9s  %8s  %8s  %12s%s\n", "index", "duration", "cash flow",
                 "start", "finish", "discounted", named ? "  activity" : "");
    for (const schedulerow &a : r.schedule) {
      std::string label = activitylabel(a.id, a.index);
      if (!a.name.empty()) label += " " + a.name;
      std::fprintf(out, "    %6d  %8d  %9s  %8d  %8d  %12s%s%s\n", a.index, a.duration,
                   numbertext(a.cashflow).c_str(), a.start, a.finish,
                   twodecimals(a.discounted).c_str(), named ? "  " : "",
                   named ? label.c_str() : "");
    }
    std::fprintf(out, "\n");
  }
}

void solvereport::csvline(const solveresult &r, const schedulerow *a) {
  std::string line = csvfield(r.file) + "," + csvfield(statustext(r)) + ",";
  if (r.activities >= 0) line += std::to_string(r.activities);
  line += ",";
  line += r.solved ? std::to_string(r.nriter) + "," + numbertext(r.npv) : std::string(",");
  line += ",";
  if (r.deadlineknown) line += std::to_string(r.deadline) + "," + std::to_string(r.offset);
  else line += ",";
  line += ",";
  line += numbertext(r.interest) + "," + pctnegtext(r) + "," + seedtext(r) + ",";
  if (r.solved) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", r.seconds);
    line += seconds;
  }
  line += std::string(",") + certificatetext(r) + "," + csvfield(r.reason);
  if (charts) {
    line += ',';
    line += csvfield(r.chart);
  }
  if (schedule) {
    line += ",";
    if (a != nullptr)
      line += std::to_string(a->index) + "," + std::to_string(a->duration) + "," +
              numbertext(a->cashflow) + "," + std::to_string(a->start) + "," +
              std::to_string(a->finish) + "," + numbertext(a->discounted) + "," + csvfield(a->id) +
              "," + csvfield(a->name);
    else line += ",,,,,,,";
  }
  std::fprintf(out, "%s\n", line.c_str());
}

void solvereport::jsonobject(const solveresult &r) {
  std::string o = count > 0 ? ",\n  {" : "\n  {";
  o += "\"file\": " + jsonstring(r.file) + ", \"status\": " + jsonstring(statustext(r));
  o += ", \"activities\": " + (r.activities >= 0 ? std::to_string(r.activities) : "null");
  if (r.solved)
    o += ", \"nriter\": " + std::to_string(r.nriter) + ", \"npv\": " + numbertext(r.npv);
  else o += ", \"nriter\": null, \"npv\": null";
  if (r.deadlineknown)
    o += ", \"deadline\": " + std::to_string(r.deadline) +
         ", \"offset\": " + std::to_string(r.offset);
  else o += ", \"deadline\": null, \"offset\": null";
  o += ", \"interest\": " + numbertext(r.interest) +
       ", \"pctneg\": " + (r.given ? jsonstring("given") : pctnegtext(r)) +
       ", \"cashflowseed\": " + (r.given ? jsonstring("given") : seedtext(r));
  if (r.solved) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", r.seconds);
    o += std::string(", \"seconds\": ") + seconds;
  } else {
    o += ", \"seconds\": null";
  }
  if (verify)
    o += std::string(", \"certificate\": ") +
         (r.solved ? jsonstring(certificatetext(r)) : std::string("null"));
  o += ", \"reason\": " + (r.reason.empty() ? std::string("null") : jsonstring(r.reason));
  if (charts) o += ", \"chart\": " + (r.chart.empty() ? std::string("null") : jsonstring(r.chart));
  if (schedule) {
    o += ", \"schedule\": [";
    for (std::size_t k = 0; k < r.schedule.size(); ++k) {
      const schedulerow &a = r.schedule[k];
      o += k > 0 ? ",\n    " : "\n    ";
      o += "{\"index\": " + std::to_string(a.index) +
           ", \"duration\": " + std::to_string(a.duration) +
           ", \"cashflow\": " + numbertext(a.cashflow) + ", \"start\": " + std::to_string(a.start) +
           ", \"finish\": " + std::to_string(a.finish) +
           ", \"discounted\": " + numbertext(a.discounted);
      if (!a.id.empty()) o += ", \"id\": " + jsonstring(a.id);
      if (!a.name.empty()) o += ", \"name\": " + jsonstring(a.name);
      o += "}";
    }
    o += r.schedule.empty() ? "]" : "\n  ]";
  }
  o += "}";
  std::fprintf(out, "%s", o.c_str());
}

} // namespace quorrel
