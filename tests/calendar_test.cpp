// Dates beside the time units: --start-date puts time 0 on a day, --time-unit
// makes a unit a day or a week; the schedule gives the date of each start and
// finish, and the Gantt chart dates its axis and names its unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

// s -> a (2 units) -> e, and x (3 units) after s.
const char *const project = R"({"activities": [{"id": "s", "duration": 0},
  {"id": "a", "duration": 2, "cashflow": 100}, {"id": "x", "duration": 3, "cashflow": 50},
  {"id": "e", "duration": 0}],
  "relations": [{"from": "s", "to": "a"}, {"from": "a", "to": "e"}, {"from": "s", "to": "x"}],
  "start": "s", "end": "e"})";

struct datecase {
  const char *name;
  const char *options;
  const char *afinish;   // the finish date of a, which starts at 0 and takes 2 units
  const char *title;     // of the chart's time axis
  const char *firstdate; // the first date on the axis, or "" for none
};

void PrintTo(const datecase &c, std::ostream *os) { *os << c.name; }

class Dates : public testing::TestWithParam<datecase> {};

TEST_P(Dates, InTheScheduleAndOnTheAxis) {
  const datecase &c = GetParam();
  tempdir dir;
  writefile(dir.path / "p.json", project);
  outcome got = runtool(dir.path,
                        std::string("solve p.json --schedule --format csv --gantt ch") + c.options);
  ASSERT_EQ(got.status, 0) << got.err;
  const auto rows = csvrows(got.out);
  ASSERT_EQ(rows.size(), 4u);
  if (c.afinish[0] != '\0') {
    EXPECT_EQ(rows[1].at("activity"), "a");
    EXPECT_EQ(rows[1].at("startdate"), "2024-02-28");
    EXPECT_EQ(rows[1].at("finishdate"), c.afinish);
  } else {
    EXPECT_EQ(rows[1].count("startdate"), 0u) << got.out;
  }
  const std::string svg = readfile(dir.path / "ch" / "p.svg");
  EXPECT_NE(svg.find(std::string("text-anchor=\"end\">") + c.title + "</text>"), std::string::npos)
      << c.title;
  if (c.firstdate[0] != '\0')
    EXPECT_NE(svg.find(std::string("middle\">") + c.firstdate + "</text>"), std::string::npos);
  else EXPECT_EQ(svg.find("class=\"date\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Units, Dates,
    testing::Values(datecase{"None", "", "", "time units", ""},
                    datecase{"DaysNamedOnly", " --time-unit day", "", "time (days)", ""},
                    // Over the end of February in a leap year.
                    datecase{"Days", " --start-date 2024-02-28", "2024-03-01", "time (days)",
                             "2024-02-28"},
                    datecase{"Weeks", " --start-date 2024-02-28 --time-unit week", "2024-03-13",
                             "time (weeks)", "2024-02-28"}),
    [](const testing::TestParamInfo<datecase> &tp) { return std::string(tp.param.name); });

TEST(Dates, ADayThatIsNoneOrAnotherUnitIsRefused) {
  tempdir dir;
  writefile(dir.path / "p.json", project);
  for (const char *bad : {"--start-date 2023-02-29", "--start-date 2024-2-28",
                          "--start-date 28.02.2024", "--time-unit month"}) {
    outcome got = runtool(dir.path, std::string("solve p.json ") + bad);
    EXPECT_EQ(got.status, 2) << bad;
    EXPECT_NE(got.err.find(std::string(bad).substr(2, std::string(bad).find(' ') - 2)),
              std::string::npos)
        << got.err;
  }
}

} // namespace
