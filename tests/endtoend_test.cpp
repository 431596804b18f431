// The built program, run on whole batches in a fresh directory with the five
// answers piped in. The console text, output.txt and info.out are compared byte
// for byte with the files in tests/golden/, with the clock-dependent figures
// masked: the console's solve time, the results record's solve time and the two
// figures of the statistics record.
//
// QUORREL_UPDATE_GOLDEN=1 rewrites the golden files from the current program
// instead of comparing; check every rewritten file by hand before committing it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "masktimes.h"
#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path golden = fs::path(QUORREL_SOURCE_DIR) / "tests" / "golden";

// The whole of a file that must be there.
std::string readexisting(const fs::path &name) {
  EXPECT_TRUE(std::ifstream(name, std::ios::binary).good()) << name;
  return readfile(name);
}

void expectgolden(const std::string &name, const std::string &actual) {
  const fs::path file = golden / name;
  if (std::getenv("QUORREL_UPDATE_GOLDEN") != nullptr) {
    writefile(file, mask(actual));
    return;
  }
  EXPECT_EQ(mask(actual), readexisting(file)) << "compared with " << file;
}

// A chain of n activities, each a finish-to-start successor of the one before,
// the real ones of duration 1.
std::string chain(int n) {
  std::string text = std::to_string(n) + " 0\n";
  for (int k = 1; k <= n; ++k) {
    text += k == 1 || k == n ? "0" : "1";
    text += k < n ? " 1 " + std::to_string(k + 1) + " 1 3 0\n" : " 0\n";
  }
  return text;
}

// A fresh directory in which the program runs; its console and error stream
// are kept beside it.
class batch {
public:
  void instance(const std::string &name, const std::string &text) {
    writefile(top.work() / name, text);
  }
  void fixture(const std::string &name) {
    fs::copy_file(golden / "instances" / name, top.work() / name);
  }

  // Runs the program with the answers (one per line) on its input; returns the
  // exit status. A run that has not ended after five minutes is stopped.
  int answer(const std::string &answers) {
    std::string command = "cd '" + top.work().string() + "' && printf '" + answers +
                          "' | timeout 300 '" QUORREL_BINARY "' > '" + (top / "console") +
                          "' 2> '" + (top / "errors") + "'";
    int status = std::system(command.c_str());
    console = readexisting(top.path / "console");
    errors = readexisting(top.path / "errors");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string file(const std::string &name) { return readexisting(top.work() / name); }
  std::string folder() const { return fs::canonical(top.work()).string(); }

  std::string console, errors;

private:
  rundir top;
};

} // namespace

// The run's files are written as for any run; the status and the line on
// standard error say that nothing could be read.
TEST(Batch, AMissingInstance) {
  batch b;
  ASSERT_EQ(b.answer("12\\n12\\n50\\n3\\n0.01\\n"), 1) << b.errors;
  EXPECT_EQ(b.errors, "\nquorrel: D12.gpr cannot be read in " + b.folder() + "\n");
  expectgolden("missing.console", b.console);
  expectgolden("missing.output.txt", b.file("output.txt"));
  expectgolden("missing.info.out", b.file("info.out"));
}

// D1 is a start, an activity of duration 2 and cash flow -239 and an end, with
// finish-to-start lags 0 and a deadline 3 after the earliest end: the activity
// is delayed by 3 in one shift, npv = -239 exp(-0.01 * 5) = -227.34, 2 iterations.
// D2 adds a parallel activity of duration 3 and cash flow 356, which stays at 0;
// the first one moves by 1, then with the end by 3 more:
// npv = -239 exp(-0.06) + 356 exp(-0.03) = 120.40, 3 iterations.
// D3 is D1 with two resource types, its numbers spread over the lines, and a
// maximal start-to-start lag of 1 from the start to the activity (given a second,
// weaker time as a minimal lag back): npv = -239 exp(-0.03) = -231.94, 2 iterations.
// D4 does not exist.
TEST(Batch, SolvedAndMissingInstances) {
  batch b;
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"}) b.fixture(name);
  ASSERT_EQ(b.answer("1\\n4\\n50\\n3\\n0.01\\n"), 0) << b.errors;
  EXPECT_EQ(b.errors, "");
  expectgolden("solved.console", b.console);
  expectgolden("solved.output.txt", b.file("output.txt"));
  expectgolden("solved.info.out", b.file("info.out"));
}

TEST(Batch, ASecondRunInTheSameDirectoryLeavesOnlyItsOwnRecords) {
  batch b;
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"}) b.fixture(name);
  ASSERT_EQ(b.answer("1\\n6\\n0\\n10\\n0.05\\n"), 0) << b.errors;
  ASSERT_NE(b.file("output.txt").find("\n    6    problem not found"), std::string::npos);
  ASSERT_EQ(b.answer("1\\n4\\n50\\n3\\n0.01\\n"), 0) << b.errors;
  expectgolden("solved.output.txt", b.file("output.txt"));
  expectgolden("solved.info.out", b.file("info.out"));
}

TEST(Batch, AFirstNumberAboveTheLastReadsNothing) {
  batch b;
  b.instance("D4.gpr", readexisting(golden / "instances" / "D1.gpr"));
  b.instance("D5.gpr", readexisting(golden / "instances" / "D1.gpr"));
  ASSERT_EQ(b.answer("5\\n4\\n50\\n3\\n0.01\\n"), 0) << b.errors;
  EXPECT_EQ(b.errors, "");
  expectgolden("empty.console", b.console);
  expectgolden("empty.output.txt", b.file("output.txt"));
  expectgolden("empty.info.out", b.file("info.out"));
}

// A chain of 1000 activities fills the tables exactly; one of 1001 is refused
// before any cash flow is drawn. The chain's optimum, 1799.94, agrees with a
// dynamic programme over the delays 0..3 of its activities.
TEST(Batch, AThousandActivitiesAreSolvedAndOneMoreIsTooMany) {
  batch b;
  b.instance("D1.gpr", chain(1000));
  b.instance("D2.gpr", chain(1001));
  ASSERT_EQ(b.answer("1\\n2\\n50\\n3\\n0.01\\n"), 0) << b.errors;
  EXPECT_EQ(b.errors, "D2.gpr: 1001 activities, more than the 1000 that quorrel takes; "
                      "quorrel-tool solve takes larger instances\n");
  expectgolden("size.console", b.console);
  expectgolden("size.output.txt", b.file("output.txt"));

  // The listing: the header of the run, 1000 entries for instance 1, none for 2.
  std::string listing = b.file("info.out");
  const std::string header = readexisting(golden / "missing.info.out");
  const std::string head = header.substr(0, header.rfind("\n  12 : "));
  ASSERT_EQ(listing.substr(0, head.size()), head);
  listing.erase(0, head.size());
  const std::string first = "\n   1 : (0/0) (1/-239) (2/356) (3/366) (4/-451) ";
  ASSERT_EQ(listing.substr(0, first.size()), first);
  const std::string last = "(998/-451) (999/0) \n   2 : ";
  ASSERT_GE(listing.size(), last.size());
  EXPECT_EQ(listing.substr(listing.size() - last.size()), last);
  static const std::regex entry(R"(\((\d+)/(-?\d+)\) )");
  int next = 0;
  for (auto m = std::sregex_iterator(listing.begin(), listing.end(), entry);
       m != std::sregex_iterator(); ++m, ++next) {
    ASSERT_EQ(std::stoi((*m)[1]), next);
    int cf = std::stoi((*m)[2]);
    EXPECT_TRUE(next == 0 || next == 999 ? cf == 0 : cf != 0 && cf >= -500 && cf <= 500)
        << next << ": " << cf;
  }
  EXPECT_EQ(next, 1000);
}
