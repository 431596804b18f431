// Dates for the time units of a schedule: --start-date YYYY-MM-DD puts time 0
// on that day, and --time-unit says what one unit is (a day or a week). The
// schedule and the Gantt chart give the date of each time point beside it, and
// the chart's axis names the unit.
#pragma once

#include <string>

namespace quorrel {

struct calendar {
  bool dated = false; // a start date is given
  int first = 0;      // that day, in days since 1970-01-01
  int unitdays = 1;   // days in one time unit
  std::string unit;   // "days" or "weeks" when said, else "" (time units)

  // The date of time point t, as YYYY-MM-DD.
  std::string date(long long t) const;
  // The axis title: "time (days)", "time (weeks)", or "time units".
  std::string axistitle() const;
};

// The calendar of the options `start` ("" when not given) and `unit` ("",
// "day" or "week"); false, with the reason in `why`, for a date that is not
// a day of the calendar or another unit.
bool readcalendar(const std::string &start, const std::string &unit, calendar &c, std::string &why);

} // namespace quorrel
