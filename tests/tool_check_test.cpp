// quorrel-tool check, run as a program on small files that each show one
// finding: what it reports, and its exit status.
#include <gtest/gtest.h>


#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

// Standard error comes in the output, where the findings it belongs to are.
outcome check(const fs::path &dir, const std::string &arguments) {
  return runtool(dir, "check " + arguments + " 2>&1");
}

// The findings of each file: "  label   text" lines under the file's name.
using findings = std::map<std::string, std::string>;

std::map<std::string, findings> parse(const std::string &out) {
  std::map<std::string, findings> files;
  std::istringstream lines(out);
  std::string line, file;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      file = line;
      continue;
    }
    std::size_t from = line.find_first_not_of(' ');
    std::size_t gap = line.find("  ", from);
    if (gap == std::string::npos) gap = line.size();
    std::string label = line.substr(from, gap - from);
    std::size_t text = line.find_first_not_of(' ', gap);
    files[file][label] = text == std::string::npos ? "" : line.substr(text);
  }
  return files;
}

struct checkcase {
  const char *name;
  const char *content; // nullptr: no such file
  int offset;
  int status;
  std::vector<std::pair<const char *, const char *>> expect; // label, start of its text
};

void PrintTo(const checkcase &c, std::ostream *os) { *os << c.name; }

class ToolCheck : public testing::TestWithParam<checkcase> {};

TEST_P(ToolCheck, ReportsTheFindingAndTheVerdict) {
  const checkcase &c = GetParam();
  tempdir dir;
  if (c.content != nullptr) writefile(dir.path / "D1.gpr", c.content);
  outcome got = check(dir.path, "--deadline-offset " + std::to_string(c.offset) + " D1.gpr");
  EXPECT_EQ(got.status, c.status) << got.out;
  findings f = parse(got.out)["D1.gpr"];
  for (const auto &[label, text] : c.expect) {
    ASSERT_TRUE(f.count(label)) << "no line \"" << label << "\" in\n" << got.out;
    EXPECT_EQ(f[label].rfind(text, 0), 0u) << label << ": " << f[label];
  }
}

// File numbers count from 1; activity 1 is the dummy start.
const char *const plain = "4 0\n"
                          "0 2  2 1 1 0  3 1 1 0\n"
                          "3 1  4 1 3 0\n"
                          "2 1  4 1 3 0\n"
                          "0 0\n";

INSTANTIATE_TEST_SUITE_P(
    Findings, ToolCheck,
    testing::Values(
        checkcase{"Plain",
                  plain,
                  0,
                  0,
                  {{"activities", "4, the two dummies included"},
                   {"relations", "4"},
                   {"minimal lags", "SS 2, SF 0, FS 2, FF 0"},
                   {"maximal lags", "SS 0, SF 0, FS 0, FF 0"},
                   {"maximal lags taking no part", "none"},
                   {"successors of the end", "none"},
                   {"not reached from activity 1", "none"},
                   {"cycles of positive length", "none"},
                   {"earliest end", "3 (lags as read), 3 (lags normalised)"},
                   {"deadline", "3 with offset 0: can be met"},
                   {"verdict", "ready to solve"}}},
        // Every kind and type; the maximal lag of 2 to 3 takes part because 3
        // lists 2 (by a relation of no kind, which gives no lag).
        checkcase{"KindsAndTypes",
                  "4 0\n"
                  "0 2  2 1 1 0  3 1 2 0\n"
                  "3 3  4 1 3 0  3 1 4 1  3 2 1 5\n"
                  "2 2  2 0 0 0  4 1 3 0\n"
                  "0 0\n",
                  0,
                  0,
                  {{"relations", "7"},
                   {"minimal lags", "SS 1, SF 1, FS 2, FF 1"},
                   {"maximal lags", "SS 1, SF 0, FS 0, FF 0"},
                   {"other kind or type (no lag)", "1"},
                   {"maximal lags taking no part", "none"},
                   {"verdict", "ready to solve"}}},
        checkcase{"MaximalLagListedOneWayOnly",
                  "4 0\n"
                  "0 2  2 1 1 0  3 1 1 0\n"
                  "3 2  4 1 3 0  3 2 1 5\n"
                  "2 1  4 1 3 0\n"
                  "0 0\n",
                  0,
                  0,
                  {{"maximal lags taking no part", "1: 2 -> 3"}, {"verdict", "ready to solve"}}},
        checkcase{"ActivityNotReached",
                  "4 0\n"
                  "0 1  2 1 3 0\n"
                  "2 1  4 1 3 0\n"
                  "3 1  4 1 3 0\n"
                  "0 0\n",
                  0,
                  1,
                  {{"not reached from activity 1", "1: 3"},
                   {"verdict", "cannot be solved: not connected"}}},
        checkcase{"SuccessorOfTheEnd",
                  "3 0\n"
                  "0 1  2 1 1 0\n"
                  "2 1  3 1 3 0\n"
                  "0 1  2 1 1 -5\n",
                  0,
                  0,
                  {{"successors of the end", "1: 2 (dropped"}, {"verdict", "ready to solve"}}},
        checkcase{"CycleOfPositiveLength",
                  "4 0\n"
                  "0 1  2 1 1 0\n"
                  "2 2  3 1 3 0  4 1 3 0\n"
                  "1 2  2 1 1 0  4 1 3 0\n"
                  "0 0\n",
                  0,
                  1,
                  {{"cycles of positive length", "a cycle of positive length: "},
                   {"verdict", "cannot be solved: infeasible"}}},
        checkcase{"DeadlineTooEarly",
                  plain,
                  -1,
                  1,
                  {{"deadline",
                    "2 with offset -1: cannot be met (the smallest offset that can: 0)"},
                   {"verdict", "cannot be solved: infeasible"}}},
        // Activity 2 ends the project only once its lag to the end is raised
        // to its duration: the earliest end of the file is 0, the solve's 5.
        checkcase{"DeadlineOfTheLagsAsRead",
                  "3 0\n"
                  "0 1  2 1 1 0\n"
                  "5 1  3 1 1 0\n"
                  "0 0\n",
                  0,
                  1,
                  {{"earliest end", "0 (lags as read), 5 (lags normalised)"},
                   {"deadline", "0 with offset 0: cannot be met (the smallest offset that can: 5)"},
                   {"verdict", "cannot be solved: infeasible"}}},
        // A relation of lag type 5 gives no lag, so nothing leads to the end as
        // read: it keeps its mark -999, from which the offset counts, and a note
        // says so.
        checkcase{"EndNotReachedAsRead",
                  "3 0\n"
                  "0 1  2 1 1 0\n"
                  "2 1  3 1 5 2\n"
                  "0 0\n",
                  2000,
                  0,
                  {{"other kind or type (no lag)",
                    "1, the first on line 3: the relation of activity 2 to 3 has lag type 5, "
                    "outside 1..4, and gives no lag"},
                   {"earliest end", "-999 (lags as read), 2 (lags normalised)"},
                   {"note", "the deadline counts from a start mark, as the end activity has no "
                            "earliest start as read: it is not reached from activity 1 by a chain "
                            "of lags; line 3: the relation of activity 2 to 3 has lag type 5"},
                   {"deadline",
                    "1001 with offset 2000: can be met (the smallest offset that can: 1001)"},
                   {"verdict", "ready to solve"}}},
        // Activity 2 lies 1500 before activity 1, further than any start the
        // search takes, and the end 2000 after it: as read -999 + 2000.
        checkcase{"EndThroughAnActivityPlacedTooEarly",
                  "3 0\n"
                  "0 1  2 1 1 -1500\n"
                  "0 1  3 1 1 2000\n"
                  "0 0\n",
                  0,
                  1,
                  {{"earliest end", "1001 (lags as read), 2000 (lags normalised)"},
                   {"note", "the deadline counts from a start mark, as the end activity has no "
                            "earliest start as read: it comes through activity 2, which is "
                            "placed too far before activity 1 by the lags that lead to it"},
                   {"deadline", "1001 with offset 0: cannot be met (the smallest offset that "
                                "can: 999)"},
                   {"verdict", "cannot be solved: infeasible (the earliest start 2000 of the end "
                               "activity lies after the deadline 1001)"}}},
        checkcase{"BadFile",
                  "3 0\n0 1 2 1 1 0\n2 x\n",
                  0,
                  1,
                  {{"verdict", "cannot be solved: bad file (line 3"}}},
        checkcase{"Missing", nullptr, 0, 1, {{"verdict", "cannot be solved: not found"}}}),
    [](const testing::TestParamInfo<checkcase> &tp) { return std::string(tp.param.name); });

// Several files: each reported, and the exit status says whether all can be solved.
TEST(ToolCheckFiles, ExitStatusCoversEveryFile) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", plain);
  writefile(dir.path / "D2.gpr", plain);
  EXPECT_EQ(check(dir.path, "D1.gpr D2.gpr").status, 0);
  outcome got = check(dir.path, "D1.gpr D3.gpr D2.gpr");
  EXPECT_EQ(got.status, 1);
  std::map<std::string, findings> files = parse(got.out);
  EXPECT_EQ(files["D1.gpr"]["verdict"], "ready to solve");
  EXPECT_EQ(files["D3.gpr"]["verdict"].rfind("cannot be solved: not found", 0), 0u);
  EXPECT_EQ(files["D2.gpr"]["verdict"], "ready to solve");
  EXPECT_EQ(check(dir.path, "").status, 2);
  EXPECT_EQ(check(dir.path, "--deadline-offset x D1.gpr").status, 2);
  got = check(dir.path, "--deadline 9 --deadline-offset 1 D1.gpr");
  EXPECT_EQ(got.status, 2);
  EXPECT_NE(got.out.find("give --deadline or --deadline-offset, not both"), std::string::npos)
      << got.out;
}

// A benchmark file of the .sch format: every arc is a minimal start-to-start lag
// (a negative one stands for a maximal lag), and the published sets can all be solved.
TEST(ToolCheckFiles, ReadsTheBenchmarkFormat) {
  const fs::path file = fs::path(QUORREL_BENCHMARKS) / "UBO10" / "psp1.sch";
  if (!fs::exists(file)) GTEST_SKIP() << file << " is not there";
  tempdir dir;
  std::string quoted = "'";
  quoted += file.string();
  quoted += "'";
  outcome got = check(dir.path, quoted);
  EXPECT_EQ(got.status, 0) << got.out;
  findings f = parse(got.out)[file.string()];
  EXPECT_EQ(f["activities"], "12, the two dummies included");
  EXPECT_EQ(f["maximal lags"], "SS 0, SF 0, FS 0, FF 0");
  EXPECT_EQ(f["minimal lags"].rfind("SS " + f["relations"] + ",", 0), 0u) << f["minimal lags"];
  EXPECT_EQ(f["verdict"], "ready to solve");
}

} // namespace

namespace {

// A project file with its start s and end e given, in which x and y follow s
// but lead nowhere: only the end's deadline would hold them back.
std::string apart(const char *xcf, const char *ycf, const char *more = "") {
  return std::string(R"({"activities": [{"id": "s", "duration": 0},
    {"id": "a", "duration": 2, "cashflow": 100}, {"id": "e", "duration": 0},
    {"id": "x", "duration": 3, "cashflow": )") +
         xcf + R"(}, {"id": "y", "duration": 1, "cashflow": )" + ycf + R"(}],
    "relations": [{"from": "s", "to": "a"}, {"from": "a", "to": "e"},
                  {"from": "s", "to": "x"}, {"from": "x", "to": "y"}],
    "start": "s", "end": "e")" +
         more + "}";
}

struct agreecase {
  const char *name;
  std::string content; // of p.json, or "" for no such file
  const char *status;  // that solve gives, and check's verdict with it
};

void PrintTo(const agreecase &c, std::ostream *os) { *os << c.name; }

class CheckAgreesWithSolve : public testing::TestWithParam<agreecase> {};

TEST_P(CheckAgreesWithSolve, OnTheStatus) {
  const agreecase &c = GetParam();
  tempdir dir;
  if (!c.content.empty()) writefile(dir.path / "p.json", c.content);
  outcome solved = runtool(dir.path, "solve p.json --format csv 2>/dev/null");
  std::vector<std::map<std::string, std::string>> rows = csvrows(solved.out);
  ASSERT_EQ(rows.size(), 1u) << solved.out;
  EXPECT_EQ(rows[0].at("status"), c.status);
  outcome checked = check(dir.path, "p.json");
  const std::string verdict = parse(checked.out)["p.json"]["verdict"];
  const std::string word = std::string("cannot be solved: ") + c.status;
  if (std::string(c.status) == "optimal") EXPECT_EQ(verdict, "ready to solve") << checked.out;
  else EXPECT_TRUE(verdict == word || verdict.rfind(word + " (", 0) == 0) << checked.out;
  EXPECT_EQ(checked.status, solved.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAgreesWithSolve,
    testing::Values(
        agreecase{"ApartAndDelayPays", apart("-50", "-5"), "unbounded"},
        agreecase{"ApartAndDelayPaysAtANegativeRate", apart("50", "0", R"(, "interest": -0.01)"),
                  "unbounded"},
        agreecase{"ApartAndDelayLoses", apart("50", "5"), "optimal"},
        agreecase{"FollowerLosesByADelayThatGainsNothing", apart("0", "5"), "optimal"},
        agreecase{"DeadlineTooEarly", apart("50", "5", R"(, "deadline": 1)"), "infeasible"},
        agreecase{"PositiveCycle",
                  R"({"activities": [{"id": "a", "duration": 1}, {"id": "b", "duration": 1}],
                      "relations": [{"from": "a", "to": "b", "min": 1},
                                    {"from": "b", "to": "a", "min": 1}]})",
                  "infeasible"},
        agreecase{"NotJson", "{", "bad file"}, agreecase{"Missing", "", "not found"}),
    [](const testing::TestParamInfo<agreecase> &tp) { return std::string(tp.param.name); });

// The activities that do not reach the end are named, by their ids.
TEST(ToolCheck, NamesTheActivitiesThatDoNotReachTheEnd) {
  tempdir dir;
  writefile(dir.path / "p.json", apart("-50", "5"));
  outcome checked = check(dir.path, "p.json");
  EXPECT_EQ(parse(checked.out)["p.json"]["not reaching the end"], "2: x, y") << checked.out;
  // Mixed: delaying x alone is not possible, y follows it and loses; only the
  // search says whether the pair is worth delaying.
  EXPECT_EQ(parse(checked.out)["p.json"]["verdict"], "ready to solve") << checked.out;
}

} // namespace

namespace {

// check --format csv: one row per file, its findings as columns, the same
// texts as the table's lines, and the verdict's status on its own.
TEST(ToolCheck, CsvHasOneRowPerFileWithTheTablesFindings) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", plain);
  writefile(dir.path / "p.json", apart("-50", "-5"));
  const std::string files = " D1.gpr p.json absent.gpr";
  const auto table = parse(check(dir.path, files).out);
  outcome csv = runtool(dir.path, "check --format csv" + files + " 2>/dev/null");
  EXPECT_EQ(csv.status, 1);
  const auto rows = csvrows(csv.out);
  ASSERT_EQ(rows.size(), 3u) << csv.out;
  struct column {
    const char *key, *label;
  };
  const column columns[] = {{"activities", "activities"},
                            {"relations", "relations"},
                            {"cycles", "cycles of positive length"},
                            {"notreachingend", "not reaching the end"},
                            {"earliestend", "earliest end"},
                            {"deadline", "deadline"},
                            {"verdict", "verdict"}};
  const char *const names[] = {"D1.gpr", "p.json", "absent.gpr"};
  const char *const statuses[] = {"ready", "unbounded", "not found"};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(rows[k].at("file"), names[k]);
    EXPECT_EQ(rows[k].at("status"), statuses[k]);
    findings f = table.at(names[k]);
    for (const column &c : columns)
      EXPECT_EQ(rows[k].at(c.key), f.count(c.label) ? f[c.label] : "") << c.key;
  }
  EXPECT_EQ(rows[0].at("unreached"), "none");
  EXPECT_EQ(runtool(dir.path, "check --format json D1.gpr").status, 2);
}

} // namespace
