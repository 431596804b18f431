// Broken and unsolvable instance files. Each one is reported in its console
// line, in its results record and in one line on standard error that starts
// with the file name. The run goes on after it, and only solved instances
// count in the statistics.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/readinstance.h"
#include "batch/reports.h"
#include "batch/solveinstance.h"
#include "formats/loadinstance.h"
#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"
#include "tests/fuzz/fuzzcheck.h"

using namespace quorrel;

namespace fs = std::filesystem;

namespace {

std::string answers(int first, int last, int pctneg, int offset, const char *interest) {
  return std::to_string(first) + "\n" + std::to_string(last) + "\n" + std::to_string(pctneg) +
         "\n" + std::to_string(offset) + "\n" + interest + "\n";
}

const std::string nostatistics =
    "\n\n Average computation time (seconds)    :    0.000  (standard deviation :    0.000)";

// The text of info.out after the mark "\n   1 : " of instance 1.
std::string listingline(const std::string &info) {
  std::size_t mark = info.find("\n   1 : ");
  return mark == std::string::npos ? "(no mark)" : info.substr(mark + 8);
}

// Stand-ins for an instance file that is no plain file.
const char *const folder = "(a folder)";
const char *const fifo = "(a FIFO without a writer)";

// Writes an instance file, or makes a folder or a FIFO of that name.
void place(const fs::path &file, const char *text) {
  if (text == folder) fs::create_directory(file);
  else if (text == fifo) mkfifo(file.c_str(), 0644);
  else writefile(file, text);
}

struct fault {
  const char *name;
  const char *file;
  const char *word;   // console, after "\t\t\t\t\t "
  const char *record; // results file, after "\n%5d    "
  const char *reason; // standard error, after "D1.gpr: "; nullptr: not asked for
  bool drawn;         // the cash flows were drawn and listed before the fault showed
  int offset = 0;
  int pctneg = 100;
  const char *interest = "0.01";
  // The note on standard error before the reason, after "D1.gpr: note: ";
  // nullptr: none.
  const char *note = nullptr;
  bool usual() const { return offset == 0 && pctneg == 100 && std::string(interest) == "0.01"; }
};

const char *const nofinitevalue =
    "the net present value is not finite: a discount factor lies beyond the range of a double";

const fault faults[] = {
    {"NotANumber", "3 0\n0 x\n", "bad file", "problem file malformed",
     "line 2: unexpected \"x\" where a whole number is expected", false},
    // The first byte that no number can start with is named: in quotes when
    // printable, else in hexadecimal.
    {"LetterInANumber", "3 0\n0 1 2 1 1 0\n2 1 3 1 1 2x\n0 0\n", "bad file",
     "problem file malformed", "line 3: unexpected \"x\" where a whole number is expected", false},
    {"SignAlone", "3 0\n0 1 2 1 1 -\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: unexpected \"-\" where a whole number is expected", false},
    {"QuoteMark", "3 0\n0 1 2 1 1 \"0\"\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: unexpected byte 0x22 where a whole number is expected", false},
    {"NonAsciiByte", "3 0\n0 1 2 1 1 0\n2 1 3 1 1 \xC3\xA9\n0 0\n", "bad file",
     "problem file malformed", "line 3: unexpected byte 0xC3 where a whole number is expected",
     false},
    {"NoBreakSpace",
     "3 0\n0\xC2\xA0"
     "1 2 1 1 0\n2 0\n0 0\n",
     "bad file", "problem file malformed",
     "line 2: unexpected byte 0xC2 where a whole number is expected", false},
    // A byte-order mark is skipped only in front of the text.
    {"ByteOrderMarkInside",
     "3 0\n\xEF\xBB\xBF"
     "0 1 2 1 1 0\n2 0\n0 0\n",
     "bad file", "problem file malformed",
     "line 2: unexpected byte 0xEF where a whole number is expected", false},
    {"Utf16",
     "\xFF\xFE"
     "3",
     "bad file", "problem file malformed",
     "line 1: unexpected byte 0xFF where a whole number is expected", false},
    {"EndsEarly", "3 0\n0 1 2 1 1 0\n2 1 3 1", "bad file", "problem file malformed",
     "line 3: the file ends before the last record", false},
    // Lines count line feeds; the end of the file is on the line of the last
    // number, however many blank lines follow it.
    {"EndsEarlyBeforeBlankLines", "3 0\n0 1 2 1 1 0\n2 1 3 1\n\n\n", "bad file",
     "problem file malformed", "line 3: the file ends before the last record", false},
    {"CrLfLineEnds", "3 0\r\n0 1 2 1 1 0\r\n2 1 3 x\r\n0 0\r\n", "bad file",
     "problem file malformed", "line 3: unexpected \"x\" where a whole number is expected", false},
    {"OneActivity", "1 0\n0 0\n", "bad file", "problem file malformed",
     "line 1: the activity count 1 is below 2", false},
    {"NegativeResourceCount", "3 -1\n0 0\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 1: the resource count -1 is negative", false},
    {"SuccessorAboveCount", "3 0\n0 1 4 1 1 0\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: the successor number 4 lies outside 1..3", false},
    {"SuccessorZero", "3 0\n0 1 2 1 1 0\n2 1 0 1 1 0\n0 0\n", "bad file", "problem file malformed",
     "line 3: the successor number 0 lies outside 1..3", false},
    {"NegativeSuccessorCount", "3 0\n0 -1\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: the successor count -1 lies outside 0..1000", false},
    {"SuccessorCountAboveCapacity", "3 0\n0 1001\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: the successor count 1001 lies outside 0..1000", false},
    {"NumberBeyond32Bits", "3 0\n0 1 2 1 1 2147483648\n2 0\n0 0\n", "bad file",
     "problem file malformed", "line 2: the number lies outside the 32-bit range", false},
    {"NegativeNumberBeyond32Bits", "-2147483649 0\n", "bad file", "problem file malformed",
     "line 1: the number lies outside the 32-bit range", false},
    {"DurationOutOfRange", "3 0\n0 1 2 1 1 0\n100001 0\n0 0\n", "bad file",
     "problem file malformed", "line 3: the duration 100001 lies outside -100000..100000", false},
    {"LagOutOfRange", "3 0\n0 1 2 1 1 -100001\n2 0\n0 0\n", "bad file", "problem file malformed",
     "line 2: the lag value -100001 lies outside -100000..100000", false},
    {"Folder", folder, "bad file", "problem file malformed", "line 1: the file cannot be read",
     false},
    {"Fifo", fifo, "bad file", "problem file malformed", "line 1: the file cannot be read", false},
    {"TooManyActivities", "1001 0\n", "maxact too low", "too many activities",
     "1001 activities, more than the 1000 that quorrel takes; quorrel-tool solve takes larger "
     "instances",
     false},
    // 2 -> 3 and 3 -> 2, each a start-to-start lag of 1.
    {"PositiveCycle", "4 0\n0 1 2 1 1 0\n1 1 3 1 1 1\n1 2 2 1 1 1 4 1 3 0\n0 0\n", "infeasible",
     "no feasible schedule", "a cycle of positive length: 3 -> 2 -> 3", true},
    // 1 -> 2 with lag -5 and 2 -> 1 with lag 3: -2 as read, but normlags raises
    // the lag out of activity 1 to 0, and the cycle becomes 3 long.
    {"PositiveCycleAfterNormalisation", "3 0\n0 2 2 1 1 -5 3 1 3 0\n1 2 1 1 1 3 3 1 3 0\n0 0\n",
     "infeasible", "no feasible schedule", "a cycle of positive length: 2 -> 1 -> 2", true},
    // 1 -> 2 (lag 0), 2 -> 3 (lag -1500), 3 -> 1 (lag 1500): a cycle of length
    // 0. Activity 3 keeps its mark -999, and the lag 1500 from it pushes
    // activity 1 to 501; the message shows neither value.
    {"StartActivityPushedPastZero",
     "5 0\n0 3 2 1 1 0 4 1 1 0 5 1 3 0\n1 2 3 1 1 -1500 5 1 3 0\n1 2 1 1 1 1500 5 1 3 0\n2 1 5 "
     "1 3 0\n0 0\n",
     "infeasible", "no feasible schedule",
     "the lags into the start activity (file number 1) make it start after 0: they come from "
     "activity 3, which is placed too far before activity 1 by the lags that lead to it",
     true},
    // Nothing gives the end a start from activity 1 as read: a relation of a
    // lag type or kind outside the table, or none at all. The end keeps its
    // mark -999, the deadline is the offset less 999, and a note names the
    // first such relation.
    {"EndNotReachedByALagOfType5", "3 0\n0 1 2 1 1 0\n2 1 3 1 5 2\n0 0\n", "infeasible",
     "no feasible schedule",
     "the earliest start 2 of the end activity lies after the deadline -999", true, 0, 100, "0.01",
     "the deadline counts from a start mark, as the end activity has no earliest start as read: "
     "it is not reached from activity 1 by a chain of lags; line 3: the relation of activity 2 to "
     "3 has lag type 5, outside 1..4, and gives no lag"},
    {"EndNotReachedByALagOfKind0", "3 0\n0 1 2 1 1 0\n2 1\n3 0 1 2\n0 0\n", "infeasible",
     "no feasible schedule",
     "the earliest start 2 of the end activity lies after the deadline -999", true, 0, 100, "0.01",
     "the deadline counts from a start mark, as the end activity has no earliest start as read: "
     "it is not reached from activity 1 by a chain of lags; line 4: the relation of activity 2 to "
     "3 has lag kind 0, outside 1..2, and gives no lag"},
    // Nothing lists the end: it is not reached, and the tree cannot reach it.
    {"EndNotListed", "3 0\n0 1 2 1 1 0\n2 0\n0 0\n", "not connected", "network not connected",
     "activity 3 is not joined to activity 1 by a chain of tight arcs", true, 0, 100, "0.01",
     "the deadline counts from a start mark, as the end activity has no earliest start as read: "
     "it is not reached from activity 1 by a chain of lags"},
    // Nothing lists activity 2, whose relation of type 5 to the end gives no
    // lag as read, so the deadline is 0; normlags raises that lag to its
    // duration 5000, and the end waits for activity 2's mark: -999 + 5000.
    {"EndPushedFromAnUnreachedActivity", "3 0\n0 1 3 1 1 0\n5000 1 3 1 5 0\n0 0\n", "infeasible",
     "no feasible schedule",
     "the earliest start 4001 of the end activity lies after the deadline 0", true},
    // Activity 2 lies 1500 before activity 1, and the end 2000 after it: the
    // end's start as read is -999 + 2000, once normalised 0 + 2000.
    {"EndThroughAnActivityPlacedTooEarly", "3 0\n0 1 2 1 1 -1500\n0 1 3 1 1 2000\n0 0\n",
     "infeasible", "no feasible schedule",
     "the earliest start 2000 of the end activity lies after the deadline 1001", true, 0, 100,
     "0.01",
     "the deadline counts from a start mark, as the end activity has no earliest start as read: "
     "it comes through activity 2, which is placed too far before activity 1 by the lags that "
     "lead to it"},
    // Activity 2 lists the end with a start-to-finish lag of 0: the end may start
    // at 0, so the deadline is 0. normlags then makes the end wait until 2 has
    // finished at 5, after the deadline.
    {"DeadlineNotMet", "3 0\n0 1 2 1 3 0\n5 1 3 1 2 0\n0 0\n", "infeasible", "no feasible schedule",
     "the earliest start 5 of the end activity lies after the deadline 0", true},
    {"NegativeDeadlineOffset", goodfile, "infeasible", "no feasible schedule",
     "the earliest start 2 of the end activity lies after the deadline 1", true, -1},
    // Nothing lists activity 2.
    {"NotReached", "3 0\n0 1 3 1 3 0\n2 1 3 1 3 0\n0 0\n", "not connected", "network not connected",
     "activity 2 is not joined to activity 1 by a chain of tight arcs", true},
    // Activity 3 is listed only with a maximal lag, which limits 2 and not 3.
    {"ReachedOnlyByMaximalLag", "4 0\n0 1 2 1 3 0\n1 1 3 2 1 5\n1 1 4 1 3 0\n0 0\n",
     "not connected", "network not connected",
     "activity 3 is not joined to activity 1 by a chain of tight arcs", true, 0, 100, "0.01",
     "the deadline counts from a start mark, as the end activity has no earliest start as read: "
     "it comes through activity 3, which is not reached from activity 1 by a chain of lags"},
    // The end activity lists activity 2, which the tree then reaches through it.
    {"EndActivityHasSuccessors", "3 0\n0 1 3 1 3 0\n3 0\n0 1 2 1 1 0\n", "bad file",
     "problem file malformed", "the end activity has successors", true},
    // Activity 2 lists no successor, so nothing bounds its delay, and with a
    // negative cash flow every delay pays.
    {"UnboundedDelay", "3 0\n0 2 2 1 3 0 3 1 3 0\n2 0\n0 0\n", "unbounded", "no finite optimum",
     "no arc limits the delay of file number 2, and delaying it pays", true},
    // Activity 2 finishes at -100000: its discount factor exp(0.01 * 100000)
    // lies beyond the range of a double.
    {"FinishFarBeforeTimeZero", "3 0\n0 2 2 1 3 0 3 1 3 0\n-100000 1 3 1 3 0\n0 0\n", "unbounded",
     "no finite optimum", nofinitevalue, true, 0, 0},
    // A negative rate, and activity 2 (cash flow 239) delayed by a million.
    {"NegativeRateAndLateFinish", goodfile, "unbounded", "no finite optimum", nofinitevalue, true,
     1000000, 0, "-0.01"},
};

class BrokenFile : public testing::TestWithParam<fault> {};

TEST_P(BrokenFile, IsReportedAndTheRunEnds) {
  const fault &c = GetParam();
  rundir dir;
  place(dir.work() / "D1.gpr", c.file);
  outcome r = runquorrel(dir, answers(1, 1, c.pctneg, c.offset, c.interest));
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(std::string("\n       D1\t\t\t\t\t ") + c.word + "\n\n Average"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(readfile(dir.work() / "output.txt"),
            std::string("\n    1    ") + c.record + nostatistics);
  if (c.reason != nullptr) {
    EXPECT_EQ(r.err, (c.note != nullptr ? std::string("D1.gpr: note: ") + c.note + "\n" : "") +
                         "D1.gpr: " + c.reason + "\n");
  }
  const std::string entries = listingline(readfile(dir.work() / "info.out"));
  if (c.drawn) EXPECT_EQ(entries.rfind("(0/0) (1/", 0), 0u) << entries;
  else EXPECT_EQ(entries, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenFile, testing::ValuesIn(faults),
                         [](const testing::TestParamInfo<fault> &tp) {
                           return std::string(tp.param.name);
                         });

struct accepted {
  const char *name;
  const char *file;
  int offset;
  const char *interest;
  const char *record; // start of the results record
};

const accepted accepteds[] = {
    // A UTF-8 byte-order mark in front, and every blank of the format as a
    // tab, a form feed or a vertical tab.
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "3 0\n0 1 2 1 1 0\n2 1 3 1 1 2\n0 0\n",
     0, "0.01", "\n    1     2  -234.27 "},
    {"OtherBlanks", "3\t0\f0\v1\t2 1\t1 0\r\n2\t1 3\v1 1 2\f0\t0\t", 0, "0.01",
     "\n    1     2  -234.27 "},
    {"NumbersAfterTheLastRecord", "3 0\n0 1 2 1 1 0\n2 1 3 1 1 2\n0 0\n7 8 9\n", 0, "0.01",
     "\n    1     2  -234.27 "},
    // Activity 2 (cash flow -239, duration 2) may finish as late as the
    // deadline 2 + 20000; a shift of 20000 is larger than any fixed limit of
    // the search. -239 * exp(-0.0001 * 20002) = -32.34.
    {"DeadlineFarBeyondTheEnd", "3 0\n0 1 2 1 3 0\n2 1 3 1 3 0\n0 0\n", 20000, "0.0001",
     "\n    1     2   -32.34 "},
};

class AcceptedFile : public testing::TestWithParam<accepted> {};

TEST_P(AcceptedFile, IsSolvedOptimally) {
  const accepted &c = GetParam();
  rundir dir;
  writefile(dir.work() / "D1.gpr", c.file);
  outcome r = runquorrel(dir, answers(1, 1, 100, c.offset, c.interest));
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\n       D1   optimal "), std::string::npos) << r.out;
  EXPECT_EQ(readfile(dir.work() / "output.txt").rfind(c.record, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, AcceptedFile, testing::ValuesIn(accepteds),
                         [](const testing::TestParamInfo<accepted> &tp) {
                           return std::string(tp.param.name);
                         });

// Every failure with the usual answers in one run, each followed by a
// solvable instance: every number gets its record, in order, each reason
// counts the lines of its own file, and the run ends.
TEST(Faults, TheRunGoesOnAfterEachFailure) {
  rundir dir;
  std::string expected, reasons;
  int prob = 0;
  for (const fault &c : faults) {
    if (!c.usual()) continue;
    ++prob;
    place(dir.work() / ("D" + std::to_string(prob) + ".gpr"), c.file);
    char record[160];
    std::snprintf(record, sizeof record, "\n%5d    %s", prob, c.record);
    expected += record;
    const std::string name = "D" + std::to_string(prob) + ".gpr: ";
    if (c.note != nullptr) reasons += name + "note: " + c.note + "\n";
    if (c.reason != nullptr) reasons += name + c.reason + "\n";
    ++prob;
    writefile(dir.work() / ("D" + std::to_string(prob) + ".gpr"), goodfile);
    std::snprintf(record, sizeof record, "\n%5d     2  -234.27 ", prob);
    expected += record;
  }
  outcome r = runquorrel(dir, answers(1, prob, 100, 0, "0.01"));
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, reasons);
  // Blank out the solve times, which the clock decides.
  std::string results = readfile(dir.work() / "output.txt");
  for (std::size_t at = results.find("  -234.27 "); at != std::string::npos;
       at = results.find("  -234.27 ", at + 1))
    results.erase(at + 10, results.find('\n', at) - (at + 10));
  EXPECT_EQ(results.substr(0, expected.size()), expected);
  EXPECT_NE(results.find("\n\n Average computation time (seconds)    : "), std::string::npos);
}

// Runs instances the way the batch loop does and returns the statistics.
struct batch {
  batch() : start(fs::current_path()) {
    fs::current_path(dir.work());
    r.outfile = std::tmpfile();
  }
  ~batch() {
    std::fclose(r.outfile);
    fs::current_path(start);
  }
  void instance(const fault &c) {
    ++r.prob;
    r.pctneg = c.pctneg;
    r.dlextra = c.offset;
    r.interest = std::atof(c.interest);
    place("D" + std::to_string(r.prob) + ".gpr", c.file);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (readinstance(r, p) != 0) {
      s.fitarcs(p.nrarcs());
      r.starttime = clockms();
      if (solveinstance(r, p, s)) addtime(r, r.cputime);
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
  rundir dir;
  fs::path start;
  run r;
  project p{1000};
  searchstate s{1000};
};

TEST(Faults, FailuresLeaveTheStatisticsAlone) {
  const fault good{"Good", goodfile, "", "", nullptr, true};
  batch b;
  b.instance(good);
  ASSERT_EQ(b.r.nrsolved, 1);
  const float sumtime = b.r.sumtime;
  const double sumsq = b.r.sumsq;
  for (const fault &c : faults) {
    b.instance(c);
    EXPECT_EQ(b.r.nrsolved, 1) << c.name;
    EXPECT_EQ(b.r.sumtime, sumtime) << c.name;
    EXPECT_EQ(b.r.sumsq, sumsq) << c.name;
  }
  b.instance(good);
  EXPECT_EQ(b.r.nrsolved, 2);
}

// Replays the instance files of tests/fuzz/<folder> whose names start (or,
// with `open` false, do not start) with "open-", judged as the fuzz target
// judges them. Returns the number of files.
int replay(const char *sub, bool open) {
  static fuzzbench bench;
  int files = 0;
  for (const auto &entry :
       fs::directory_iterator(fs::path(QUORREL_SOURCE_DIR) / "tests" / "fuzz" / sub)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".gpr" || (name.rfind("open-", 0) == 0) != open) continue;
    const std::string bytes = readfile(entry.path());
    ++files;
    EXPECT_EQ(bench.check(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), "")
        << entry.path();
  }
  return files;
}

// A failure names its activities as data: the indices, in the order of the
// text, each with the part of the text that names it, and whether it is a
// cycle. Named again by ids, only those parts change.
TEST(Faults, FailuresNameTheirActivitiesAsData) {
  struct row {
    const char *name, *file;
    failure kind;
    std::vector<int> named; // indices
    bool cycle;
    const char *byid; // the reason with the activities named by the ids a, b, c, ...
  };
  const row rows[] = {
      {"PositiveCycle",
       "4 0\n0 1 2 1 1 0\n1 1 3 1 1 1\n1 2 2 1 1 1 4 1 3 0\n0 0\n",
       failure::infeasible,
       {2, 1, 2},
       true,
       "a cycle of positive length: c -> b -> c"},
      {"StartActivityPushedPastZero",
       "5 0\n0 3 2 1 1 0 4 1 1 0 5 1 3 0\n1 2 3 1 1 -1500 5 1 3 0\n1 2 1 1 1 1500 5 1 3 0\n2 1 5 "
       "1 3 0\n0 0\n",
       failure::infeasible,
       {0, 2, 0},
       false,
       "the lags into the start activity (activity \"a\") make it start after 0: they come from "
       "activity \"c\", which is placed too far before activity \"a\" by the lags that lead to it"},
      {"NotReached",
       "3 0\n0 1 3 1 3 0\n2 1 3 1 3 0\n0 0\n",
       failure::notconnected,
       {1, 0},
       false,
       "activity \"b\" is not joined to activity \"a\" by a chain of tight arcs"},
      {"UnboundedDelay",
       "3 0\n0 2 2 1 3 0 3 1 3 0\n2 0\n0 0\n",
       failure::unbounded,
       {1},
       false,
       "no arc limits the delay of activity \"b\", and delaying it pays"},
  };
  project p(10);
  searchstate s(10);
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    p.in.openmemory(r.file, std::strlen(r.file));
    diagnosis d;
    ASSERT_TRUE(readgpr(p, p.in, d)) << d.reason;
    if (prepareasprogram(p, 100, 0, d)) {
      s.fitarcs(p.nrarcs());
      ASSERT_FALSE(solve(p, s, 0.01, d));
    }
    EXPECT_EQ(d.kind, r.kind) << d.reason;
    EXPECT_EQ(d.cycle, r.cycle);
    std::vector<int> named;
    for (int k = 0; k < d.nrnamed; ++k) {
      const diagnosis::namedactivity &a = d.named[k];
      named.push_back(a.index);
      const std::string number = std::to_string(a.index + 1);
      const std::string part(d.reason + a.at, static_cast<std::size_t>(a.length));
      EXPECT_EQ(part, a.how == diagnosis::naming::bare       ? number
                      : a.how == diagnosis::naming::activity ? "activity " + number
                                                             : "file number " + number);
    }
    EXPECT_EQ(named, r.named) << d.reason;
    projectinfo info;
    for (int i = 0; i < p.nract; ++i) info.id.push_back(std::string(1, static_cast<char>('a' + i)));
    nameactivities(info, d);
    EXPECT_STREQ(d.reason, r.byid);
    ASSERT_EQ(d.nrnamed, static_cast<int>(r.named.size()));
    const diagnosis::namedactivity &last = d.named[d.nrnamed - 1];
    EXPECT_EQ(std::string(d.reason + last.at, static_cast<std::size_t>(last.length)).back(),
              last.how == diagnosis::naming::bare ? info.id[last.index][0] : '"');
  }
}

TEST(Faults, FuzzInputsAreHandledSoundly) {
  EXPECT_GT(replay("corpus", false), 0);
  replay("regressions", false);
}

// Faults found by the fuzzer and not mended yet (none at present); see
// tests/fuzz/regressions/README.md.
TEST(Faults, DISABLED_OpenFuzzFaults) { replay("regressions", true); }

} // namespace
