// The per-instance reports and the statistics of the solve times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/reports.h"
#include "batch/run.h"
#include "search/searchstate.h"
#include "testfiles.h"

using namespace quorrel;

namespace {

void solved(run &r, searchstate &s, int prob, int nriter, double npv, float cputime) {
  r.prob = prob;
  s.nriter = nriter;
  s.npv = npv;
  r.cputime = cputime;
  reportsolution(r, s);
  addtime(r, cputime);
}

void failed(run &r, int prob, failure kind) {
  r.prob = prob;
  reporterror(r, kind);
}

// A run with a temporary results file. The statistics are appended to the
// results file by name, in the working directory; this gives the run its own.
struct reportrun {
  reportrun() {
    std::snprintf(r.outname, sizeof r.outname, "output.txt");
    std::fclose(std::fopen(r.outname, "w"));
    r.outfile = std::tmpfile();
  }
  ~reportrun() {
    if (r.outfile != nullptr) std::fclose(r.outfile);
  }
  workingdir here;
  run r;
  searchstate s{1000};
};

const char *statisticsformat =
    "\n\n Average computation time (seconds)    : %8.3f  (standard deviation : %8.3f)";

} // namespace

TEST(Reports, RecordsAndStatisticsOfTwoSolvedInstancesAroundErrors) {
  reportrun b;
  run &r = b.r;
  searchstate &s = b.s;
  ASSERT_NE(r.outfile, nullptr);

  testing::internal::CaptureStdout();
  solved(r, s, 7, 12, -227.3440, 1.0f);
  failed(r, 8, failure::notfound);
  float sumtime = r.sumtime;
  double sumsq = r.sumsq;
  failed(r, 9, failure::toomany);
  EXPECT_EQ(r.sumtime, sumtime);
  EXPECT_EQ(r.sumsq, sumsq);
  EXPECT_EQ(r.nrsolved, 1);
  solved(r, s, 10, 3, 120.3969, 2.0f);
  std::string console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(console, "   optimal   -227.34      1.000"
                     "\t\t\t\t\t not found"
                     "\t\t\t\t\t maxact too low"
                     "   optimal    120.40      2.000");
  EXPECT_EQ(contents(r.outfile), "\n    7    12  -227.34      1.0000"
                                 "\n    8    problem not found"
                                 "\n    9    too many activities"
                                 "\n   10     3   120.40      2.0000");
  std::fclose(r.outfile);
  r.outfile = nullptr;
  EXPECT_EQ(r.nrsolved, 2);

  testing::internal::CaptureStdout();
  reportstatistics(r);
  console = testing::internal::GetCapturedStdout();
  // mean 1.5; sample deviation sqrt(((1 - 1.5)^2 + (2 - 1.5)^2) / 1) = sqrt(0.5)
  const char *record =
      "\n\n Average computation time (seconds)    :    1.500  (standard deviation :    0.707)";
  EXPECT_FLOAT_EQ(r.avgtime, 1.5f);
  EXPECT_NEAR(r.stddev, std::sqrt(0.5), 1e-9);
  EXPECT_EQ(console, record);
  EXPECT_EQ(readfile(b.here.path / "output.txt"), record);
}

// The statistics of every count of solved instances but two (above): the
// figures and the record that shows them.
TEST(Reports, TheStatisticsRecordIsAlwaysANumber) {
  // Below two solved instances the deviation is not defined, and equal times can
  // leave the sum of squares a rounding below the square of the sum.
  struct row {
    const char *name;
    std::vector<float> times;
    float avgtime;
    double stddev;
  };
  const row rows[] = {
      {"none solved", {}, 0.0f, 0.0},
      {"one solved", {0.25f}, 0.25f, 0.0},
      {"equal times", {0.1f, 0.1f, 0.1f}, 0.1f, 0.0},
      {"seven equal times", {0.003f, 0.003f, 0.003f, 0.003f, 0.003f, 0.003f, 0.003f}, 0.003f, 0.0},
      // Rounding makes n * S2 - S1 * S1 slightly negative here.
      {"equal times below zero", {0.007f, 0.007f, 0.007f}, 0.007f, 0.0},
  };
  for (const row &w : rows) {
    reportrun b;
    run &r = b.r;
    testing::internal::CaptureStdout();
    for (float t : w.times) solved(r, b.s, 1, 1, 0.0, t);
    reportstatistics(r);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(r.avgtime, w.avgtime) << w.name;
    EXPECT_NEAR(r.stddev, w.stddev, 1e-9) << w.name;
    char record[128];
    std::snprintf(record, sizeof record, statisticsformat, static_cast<double>(w.avgtime),
                  w.stddev);
    EXPECT_EQ(readfile(b.here.path / "output.txt"), record) << w.name;
    EXPECT_NE(console.find(record), std::string::npos) << console;
  }
}
