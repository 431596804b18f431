// One numbering of activities wherever a user reads or writes one: the file's
// own (a .gpr or .sm file from 1, a .sch file from 0). The schedule, the
// cash-flow CSV, the messages, check and the Gantt rows all use it, so a CSV
// made from the schedule's columns gives every activity its own cash flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

// Three real activities in each format, with the same network of
// finish-to-start precedences 1 -> 2 -> 4 and 1 -> 3 -> 4 as the file numbers
// its real activities.
const char *const gprfile = "5 0\n"
                            "0 1  2 1 3 0\n"
                            "3 2  3 1 3 0  4 1 3 0\n"
                            "2 1  5 1 3 0\n"
                            "4 1  5 1 3 0\n"
                            "0 0\n";
// .sch: start-to-start lags, here the durations of the finish-to-start ones.
const char *const schfile = "3 0 0 0\n"
                            "0 1 1 1 [0]\n"
                            "1 1 2 2 3 [3] [3]\n"
                            "2 1 1 4 [2]\n"
                            "3 1 1 4 [4]\n"
                            "4 1 0\n"
                            "0 1 0\n1 1 3\n2 1 2\n3 1 4\n4 1 0\n";

struct numbering {
  const char *name;
  const char *file;    // written into the folder, or nullptr for the fixture
  const char *content; // of the file
  int first;           // the number of its first activity
};

class Numbering : public ::testing::TestWithParam<numbering> {};

// The schedule counts as the file does, and its columns activity and
// cashflow, written back as a CSV, give the same solve.
TEST_P(Numbering, TheSchedulesColumnsReadBackAsTheCashFlows) {
  const numbering &c = GetParam();
  tempdir dir;
  fs::path file = fs::path(QUORREL_SOURCE_DIR) / "tests" / "fixtures" / "convert" / "net1.sm";
  if (c.content != nullptr) {
    file = dir.path / c.file;
    writefile(file, c.content);
  }
  const std::string options = " --schedule --format csv --deadline-offset 4";
  outcome drawn = runtool(dir.path, "solve '" + file.string() + "'" + options);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  std::vector<std::map<std::string, std::string>> rows = csvrows(drawn.out);
  ASSERT_GE(rows.size(), 3u);
  std::string csv = "activity,cashflow\n";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].at("activity"), std::to_string(c.first + static_cast<int>(k)));
    csv += rows[k].at("activity") + "," + rows[k].at("cashflow") + "\n";
  }
  writefile(dir.path / "cf.csv", csv);
  outcome given = runtool(dir.path, "solve '" + file.string() + "' --cashflows cf.csv" + options);
  ASSERT_EQ(given.status, 0) << given.err;
  std::vector<std::map<std::string, std::string>> again = csvrows(given.out);
  ASSERT_EQ(again.size(), rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k)
    for (const char *field : {"activity", "cashflow", "start", "npv", "nriter"})
      EXPECT_EQ(again[k].at(field), rows[k].at(field)) << field << " of row " << k;

  // The Gantt chart's first row is the file's first activity.
  outcome chart = runtool(dir.path, "solve '" + file.string() + "' --gantt charts");
  ASSERT_EQ(chart.status, 0) << chart.err;
  bool found = false;
  for (const auto &e : fs::directory_iterator(dir.path / "charts")) {
    const std::string svg = readfile(e.path());
    const std::string first = std::to_string(c.first);
    EXPECT_NE(svg.find("<title>activity " + first + ": "), std::string::npos);
    EXPECT_NE(svg.find(">" + first + "</text>"), std::string::npos);
    found = true;
  }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Formats, Numbering,
                         ::testing::Values(numbering{"gpr", "D1.gpr", gprfile, 1},
                                           numbering{"sch", "net.sch", schfile, 0},
                                           numbering{"sm", nullptr, nullptr, 1}),
                         [](const auto &p) { return std::string(p.param.name); });

// A CSV numbered unlike the file is refused where it leaves the file's range,
// naming the range.
TEST(Numbering, ACashFlowOutsideTheFilesNumbersNamesThem) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", gprfile);
  writefile(dir.path / "net.sch", schfile);
  writefile(dir.path / "zero.csv", "0,5\n1,6\n");
  writefile(dir.path / "five.csv", "5,5\n");
  struct fault {
    const char *file, *csv, *range;
  };
  for (const fault &f :
       {fault{"D1.gpr", "zero.csv", "1..5"}, fault{"net.sch", "five.csv", "0..4"}}) {
    outcome o = runtool(dir.path, std::string("solve ") + f.file + " --cashflows " + f.csv);
    EXPECT_EQ(o.status, 1) << f.file;
    EXPECT_NE(o.err.find(std::string("lies outside the instance's ") + f.range), std::string::npos)
        << o.err;
  }
}

// The messages of solve and check name a .sch file's activities by its
// numbers: a cycle 1 -> 2 -> 1 of positive length, and an activity 2 that the
// start does not reach.
TEST(Numbering, MessagesNameASchFilesActivitiesByItsNumbers) {
  tempdir dir;
  writefile(dir.path / "cycle.sch", "2 0 0 0\n"
                                    "0 1 1 1 [0]\n"
                                    "1 1 2 2 3 [2] [0]\n"
                                    "2 1 2 1 3 [-1] [0]\n"
                                    "3 1 0\n"
                                    "0 1 0\n1 1 3\n2 1 2\n3 1 0\n");
  writefile(dir.path / "apart.sch", "2 0 0 0\n"
                                    "0 1 1 1 [0]\n"
                                    "1 1 1 3 [2]\n"
                                    "2 1 1 3 [0]\n"
                                    "3 1 0\n"
                                    "0 1 0\n1 1 3\n2 1 2\n3 1 0\n");
  outcome solved = runtool(dir.path, "solve cycle.sch");
  EXPECT_EQ(solved.status, 1);
  const bool cycle = solved.err.find("cycle of positive length: 1 -> 2 -> 1") !=
                         std::string::npos ||
                     solved.err.find("cycle of positive length: 2 -> 1 -> 2") != std::string::npos;
  EXPECT_TRUE(cycle) << solved.err;
  outcome checked = runtool(dir.path, "check apart.sch 2>&1");
  EXPECT_NE(checked.out.find("  not reached from activity 0     1: 2\n"), std::string::npos)
      << checked.out;
}

} // namespace
