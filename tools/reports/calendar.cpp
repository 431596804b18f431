/*
 * Turns the calendar options into a start day and a unit length, and time points back into dates.
 * readcalendar checks both options and fills the struct; date and axistitle then only read it.
 */
#include "tools/reports/calendar.h"

#include <chrono>
#include <cstdio>

namespace quorrel {

namespace {

namespace chr = std::chrono;

// Tests each character itself, so a sign or a space is refused; on false v may hold a partial
// value.
bool digits(const std::string &s, std::size_t from, std::size_t count, int &v) {
  v = 0;
  for (std::size_t k = from; k < from + count; ++k) {
    if (k >= s.size() || s[k] < '0' || s[k] > '9') return false;
    v = 10 * v + (s[k] - '0');
  }
  return true;
}

} // namespace

std::string calendar::date(long long t) const {
  // With first 0 and unitdays 7, time point 2 is day 14, shown as 1970-01-15.
  const chr::sys_days day{chr::days{first + t * unitdays}};
  const chr::year_month_day ymd{day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::string calendar::axistitle() const {
  return unit.empty() ? "time units" : "time (" + unit + ")";
}

bool readcalendar(const std::string &start, const std::string &unit, calendar &c,
                  std::string &why) {
  c = calendar{};
  if (unit == "day") c.unit = "days";
  else if (unit == "week") {
    c.unit = "weeks";
    c.unitdays = 7;
  } else if (!unit.empty()) {
    why = "--time-unit is day or week, not \"" + unit + "\"";
    return false;
  }
  if (start.empty()) return true;
  int y = 0, m = 0, d = 0;
  // The length test comes first, so that positions 4 and 7 exist. ok() then refuses days such as
  // 2023-02-29, which have the right shape.
  if (start.size() != 10 || start[4] != '-' || start[7] != '-' || !digits(start, 0, 4, y) ||
      !digits(start, 5, 2, m) || !digits(start, 8, 2, d) ||
      !chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                           chr::day{static_cast<unsigned>(d)}}
           .ok()) {
    why = "--start-date is a day as YYYY-MM-DD, not \"" + start + "\"";
    return false;
  }
  c.dated = true;
  c.first = static_cast<int>(
      chr::sys_days{chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                        chr::day{static_cast<unsigned>(d)}}}
          .time_since_epoch()
          .count());
  // A date without a unit counts in days, since unitdays is still 1.
  if (c.unit.empty()) c.unit = "days";
  return true;
}

} // namespace quorrel
