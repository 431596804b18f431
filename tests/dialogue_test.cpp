// The dialogue and the files of the run: a bad answer ends the program with
// status 2 before any file is made, a file that cannot be made ends it with
// status 1, and a complete run ends with status 0 without waiting on its input.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testfiles.h"
#include "testinstances.h"

namespace fs = std::filesystem;

namespace {

// The lines of `text` that are not empty.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> found;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) found.push_back(line);
  return found;
}

struct badanswer {
  const char *name;
  const char *answers;
  const char *question; // as the message quotes it
  const char *why;
};

const badanswer badanswers[] = {
    {"FirstNotANumber", "x\n1\n50\n0\n0.01\n", "Number of first problem",
     "a whole number is expected"},
    {"FirstWithTrailingText", "1x\n1\n50\n0\n0.01\n", "Number of first problem",
     "a whole number is expected"},
    {"NoInputAtAll", "", "Number of first problem", "the input ended before this answer"},
    {"LastBeyond32Bits", "1\n2147483648\n50\n0\n0.01\n", "Number of last problem",
     "the answer must lie from -2147483648 to 2147483647"},
    {"PercentageDecimal", "1\n1\n1.5\n0\n0.01\n", "Percentage negative cash flows",
     "a whole number is expected"},
    {"PercentageAbove100", "1\n1\n150\n0\n0.01\n", "Percentage negative cash flows",
     "the answer must lie from 0 to 100"},
    {"PercentageNegative", "1\n1\n-5\n0\n0.01\n", "Percentage negative cash flows",
     "the answer must lie from 0 to 100"},
    {"LastBeforeFirst", "5\n4\n50\n3\n0.01\n", "Number of last problem",
     "the range is empty: the last problem comes before the first, 5"},
    {"EndsAfterTwoAnswers", "1\n1\n", "Percentage negative cash flows",
     "the input ended before this answer"},
    {"DeadlineAboveOneMillion", "1\n1\n50\n1000001\n0.01\n", "Deadline",
     "the answer must lie from -1000000 to 1000000"},
    {"DeadlineBelowMinusOneMillion", "1\n1\n50\n-1000001\n0.01\n", "Deadline",
     "the answer must lie from -1000000 to 1000000"},
    {"EndsBeforeTheInterestRate", "1\n1\n50\n0\n", "Interest rate",
     "the input ended before this answer"},
    {"InterestNotANumber", "1\n1\n50\n0\nabc\n", "Interest rate",
     "a finite decimal number is expected"},
    {"InterestNotFinite", "1\n1\n50\n0\nnan\n", "Interest rate",
     "a finite decimal number is expected"},
    {"FirstHexadecimal", "0x10\n1\n50\n0\n0.01\n", "Number of first problem",
     "a whole number is expected"},
    {"InterestHexadecimal", "1\n1\n50\n0\n0x10\n", "Interest rate",
     "a finite decimal number is expected"},
    {"InterestInfinite", "1\n1\n50\n0\ninf\n", "Interest rate",
     "a finite decimal number is expected"},
};

class BadAnswer : public testing::TestWithParam<badanswer> {};

TEST_P(BadAnswer, EndsWithStatus2BeforeAnyFileIsMade) {
  const badanswer &c = GetParam();
  rundir dir;
  writefile(dir.work() / "D1.gpr", goodfile);
  writefile(dir.work() / "output.txt", "results of an earlier run");
  writefile(dir.work() / "info.out", "listing of an earlier run");
  outcome r = runquorrel(dir, c.answers);
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> message = lines(r.err);
  ASSERT_EQ(message.size(), 1u) << r.err;
  EXPECT_EQ(message[0], std::string("quorrel: \"") + c.question + "\": " + c.why);
  EXPECT_EQ(readfile(dir.work() / "output.txt"), "results of an earlier run");
  EXPECT_EQ(readfile(dir.work() / "info.out"), "listing of an earlier run");
  int entries = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.work())) ++entries;
  EXPECT_EQ(entries, 3); // D1.gpr and the two earlier files, nothing new
  EXPECT_EQ(r.out.find("filename  solution"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, BadAnswer, testing::ValuesIn(badanswers),
                         [](const testing::TestParamInfo<badanswer> &tp) {
                           return std::string(tp.param.name);
                         });

// The deadline offsets of plus and minus one million are still answers. The
// first delays activity 2 (cash flow -239, duration 2) by a million:
// -239 * exp(-0.000001 * 1000002) = -87.92. The second leaves no schedule.
TEST(Dialogue, DeadlineOffsetsOfOneMillionAreAccepted) {
  rundir dir;
  writefile(dir.work() / "D1.gpr", goodfile);
  outcome r = runquorrel(dir, "1\n1\n50\n1000000\n0.000001\n");
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readfile(dir.work() / "output.txt").rfind("\n    1     2   -87.92 ", 0), 0u);
  r = runquorrel(dir, "1\n1\n50\n-1000000\n0.01\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readfile(dir.work() / "output.txt").rfind("\n    1    no feasible schedule", 0), 0u);
}

// A loop that counts up to the largest int must still end: with status 1, as
// neither file is there, and without making output.txt or info.out; with one
// file there, the run writes its records.
TEST(Dialogue, LastNumberMayBeTheLargestInt) {
  rundir dir;
  outcome r = runquorrel(dir, "2147483646\n2147483647\n50\n0\n0.01\n");
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir.work() / "output.txt"));
  EXPECT_FALSE(fs::exists(dir.work() / "info.out"));
  writefile(dir.work() / "D2147483647.gpr", goodfile);
  r = runquorrel(dir, "2147483646\n2147483647\n50\n0\n0.01\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readfile(dir.work() / "output.txt").rfind("\n2147483646    problem not found\n", 0),
            0u);
}

// A run that can read not one file of its range (most likely one in the wrong
// folder) says so and leaves the files of an earlier run as they were.
TEST(Dialogue, ARunThatReadsNothingLeavesTheEarlierFilesAlone) {
  rundir dir;
  writefile(dir.work() / "output.txt", "results of an earlier run");
  writefile(dir.work() / "info.out", "listing of an earlier run");
  struct nothing {
    const char *answers, *message;
  };
  for (const nothing &c :
       {nothing{"12\n12\n50\n3\n0.01\n", "D12.gpr cannot be read in "},
        nothing{"1\n20\n50\n3\n0.01\n", "not one of D1.gpr to D20.gpr can be read in "}}) {
    outcome r = runquorrel(dir, c.answers);
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("\nquorrel: ") + c.message + fs::canonical(dir.work()).string() +
                         "; output.txt and info.out are left as they were\n");
    EXPECT_EQ(readfile(dir.work() / "output.txt"), "results of an earlier run");
    EXPECT_EQ(readfile(dir.work() / "info.out"), "listing of an earlier run");
  }
}

TEST(Dialogue, AFileThatCannotBeMadeEndsWithStatus1) {
  for (const char *name : {"output.txt", "info.out"}) {
    rundir dir;
    writefile(dir.work() / "D1.gpr", goodfile);
    fs::create_directory(dir.work() / name);
    outcome r = runquorrel(dir, "1\n1\n50\n0\n0.01\n");
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, 1) << name;
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_EQ(message[0], std::string("quorrel: ") + name + ": " + std::strerror(EISDIR));
    EXPECT_EQ(r.out.find(" D1 "), std::string::npos) << name << ": no instance is solved";
  }
}

// The results of an earlier run survive a run that cannot write its listing:
// neither file is emptied before both are known to be writable.
TEST(Dialogue, AListingThatCannotBeMadeLeavesTheEarlierResults) {
  rundir dir;
  writefile(dir.work() / "D1.gpr", goodfile);
  writefile(dir.work() / "output.txt", "results of an earlier run");
  fs::create_directory(dir.work() / "info.out");
  outcome r = runquorrel(dir, "1\n1\n50\n0\n0.01\n");
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readfile(dir.work() / "output.txt"), "results of an earlier run");
}

// The final key read takes what is there and does not wait, whether the input
// has ended or is still open.
TEST(Dialogue, ACompleteRunEndsWithStatus0WithoutWaiting) {
  for (bool keepopen : {false, true}) {
    rundir dir;
    writefile(dir.work() / "D1.gpr", goodfile);
    outcome r = runquorrel(dir, "1\n1\n50\n0\n0.01\n", keepopen);
    ASSERT_FALSE(r.hung) << (keepopen ? "input open" : "input closed");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\n       D1   optimal   -234.27 "), std::string::npos) << r.out;
    const std::string last = "\n\n PRESS ANY KEY";
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  }
}

} // namespace
