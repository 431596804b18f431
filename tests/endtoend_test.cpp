// The built program, run on whole batches in a fresh directory with the five
// answers piped in. The console text, output.txt and info.out are compared byte
// for byte with the files in tests/golden/, with the clock-dependent figures
// masked: the console's solve time, the results record's solve time and the two
// figures of the statistics record.
//
// QUORREL_UPDATE_GOLDEN=1 rewrites the golden files from the current program
// instead of comparing; check every rewritten file by hand before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "masktimes.h"
#include "testfiles.h"
#include "testinstances.h"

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
  // exit status.
  int answer(const std::string &answers) {
    outcome r = runquorrel(top, answers);
    console = r.out;
    errors = r.err;
    return r.status;
  }

  std::string file(const std::string &name) { return readexisting(top.work() / name); }
  std::string folder() const { return fs::canonical(top.work()).string(); }

  std::string console, errors;

private:
  rundir top;
};

} // namespace

// A run against its golden files: the console, output.txt and info.out of
// tests/golden/<golden>.*.
struct goldencase {
  const char *name;
  std::vector<std::pair<const char *, const char *>> files; // name in the run, fixture
  const char *answers;
  int status;
  std::string errors; // {folder} stands for the run's directory
  const char *golden;
};

class Golden : public testing::TestWithParam<goldencase> {};

TEST_P(Golden, RunMatchesItsFiles) {
  const goldencase &c = GetParam();
  batch b;
  for (const auto &[name, fixture] : c.files)
    b.instance(name, readexisting(golden / "instances" / fixture));
  ASSERT_EQ(b.answer(c.answers), c.status) << b.errors;
  std::string errors = c.errors;
  if (std::size_t at = errors.find("{folder}"); at != std::string::npos)
    errors.replace(at, 8, b.folder());
  EXPECT_EQ(b.errors, errors);
  expectgolden(std::string(c.golden) + ".console", b.console);
  expectgolden(std::string(c.golden) + ".output.txt", b.file("output.txt"));
  expectgolden(std::string(c.golden) + ".info.out", b.file("info.out"));
}

// SolvedAndMissingInstances: D1 is a start, an activity of duration 2 and cash
// flow -239 and an end, with finish-to-start lags 0 and a deadline 3 after the
// earliest end: the activity is delayed by 3 in one shift, npv = -239 exp(-0.01
// * 5) = -227.34, 2 iterations. D2 adds a parallel activity of duration 3 and
// cash flow 356, which stays at 0; the first one moves by 1, then with the end
// by 3 more: npv = -239 exp(-0.06) + 356 exp(-0.03) = 120.40, 3 iterations. D3
// is D1 with two resource types, its numbers spread over the lines, and a
// maximal start-to-start lag of 1 from the start to the activity (given a
// second, weaker time as a minimal lag back): npv = -239 exp(-0.03) = -231.94,
// 2 iterations. D4 does not exist.
//
// EndFromTheStartMark: in neither instance does the end activity's earliest
// start as read come from activity 1, and the deadline counts from the mark
// -999 as the numbers fall. D1: activity 2 lies 1500 before activity 1, so it
// keeps its mark and the end starts at -999 + 1000 = 1; D2: the end's only
// relation has lag type 5 and gives no lag, so the end keeps -999. Once the
// lags are normalised the end starts at 1000 (D1) and 2 (D2): the offset 10
// leaves no feasible schedule (deadlines 11 and -989), the offset 1001 gives
// the deadlines 1002 and 2. Activity 2 (cash flow -239) then finishes at 2 in
// both: in D1 it starts at most 1000 before the end, in D2 (duration 2) it
// ends no later than the end starts. npv = -239 exp(-0.01 * 2) = -234.27,
// 2 iterations. A note on standard error says why the deadline counts from a
// mark.
// The notes of EndFromTheStartMark.
const std::string marknote1 =
    "D1.gpr: note: the deadline counts from a start mark, as the end activity has no earliest "
    "start as read: it comes through activity 2, which is placed too far before activity 1 by the "
    "lags that lead to it\n";
const std::string marknote2 =
    "D2.gpr: note: the deadline counts from a start mark, as the end activity has no earliest "
    "start as read: it is not reached from activity 1 by a chain of lags; line 3: the relation of "
    "activity 2 to 3 has lag type 5, outside 1..4, and gives no lag\n";

INSTANTIATE_TEST_SUITE_P(
    Batch, Golden,
    testing::Values(goldencase{"SolvedAndMissingInstances",
                               {{"D1.gpr", "D1.gpr"}, {"D2.gpr", "D2.gpr"}, {"D3.gpr", "D3.gpr"}},
                               "1\n4\n50\n3\n0.01\n",
                               0,
                               "",
                               "solved"},
                    goldencase{"EndFromTheStartMarkWithOffset10",
                               {{"D1.gpr", "markedD1.gpr"}, {"D2.gpr", "markedD2.gpr"}},
                               "1\n2\n50\n10\n0.01\n",
                               0,
                               marknote1 +
                                   "D1.gpr: the earliest start 1000 of the end activity lies "
                                   "after the deadline 11\n" +
                                   marknote2 +
                                   "D2.gpr: the earliest start 2 of the end activity lies after "
                                   "the deadline -989\n",
                               "marked10"},
                    goldencase{"EndFromTheStartMarkWithOffset1001",
                               {{"D1.gpr", "markedD1.gpr"}, {"D2.gpr", "markedD2.gpr"}},
                               "1\n2\n50\n1001\n0.01\n",
                               0,
                               marknote1 + marknote2,
                               "marked1001"}),
    [](const testing::TestParamInfo<goldencase> &tp) { return std::string(tp.param.name); });

TEST(Batch, ASecondRunInTheSameDirectoryLeavesOnlyItsOwnRecords) {
  batch b;
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"}) b.fixture(name);
  ASSERT_EQ(b.answer("1\n6\n0\n10\n0.05\n"), 0) << b.errors;
  ASSERT_NE(b.file("output.txt").find("\n    6    problem not found"), std::string::npos);
  ASSERT_EQ(b.answer("1\n4\n50\n3\n0.01\n"), 0) << b.errors;
  expectgolden("solved.output.txt", b.file("output.txt"));
  expectgolden("solved.info.out", b.file("info.out"));
}

// A chain of 1000 activities fills the tables exactly; one of 1001 is refused
// before any cash flow is drawn. The chain's optimum, 1799.94, agrees with a
// dynamic programme over the delays 0..3 of its activities.
TEST(Batch, AThousandActivitiesAreSolvedAndOneMoreIsTooMany) {
  batch b;
  b.instance("D1.gpr", chain(1000));
  b.instance("D2.gpr", chain(1001));
  ASSERT_EQ(b.answer("1\n2\n50\n3\n0.01\n"), 0) << b.errors;
  EXPECT_EQ(b.errors, "D2.gpr: 1001 activities, more than the 1000 that quorrel takes; "
                      "quorrel-tool solve takes larger instances\n");
  expectgolden("size.console", b.console);
  expectgolden("size.output.txt", b.file("output.txt"));

  // The listing: the header of the run, 1000 entries for instance 1, none for 2.
  std::string listing = b.file("info.out");
  const std::string header = readexisting(golden / "solved.info.out");
  const std::string head = header.substr(0, header.find("\n   1 : "));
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
