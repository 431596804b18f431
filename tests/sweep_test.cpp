// quorrel-tool sweep, run as a program: its rows are single solves at each
// point, the best NPV never falls as the deadline grows, its ranges are
// checked, and its plot has a line per rate and labels that read well.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testfiles.h"
#include "testinstances.h"

namespace {

namespace fs = std::filesystem;

using row = std::map<std::string, std::string>;

std::size_t count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The rows carry every parameter that made them, the seed of the cash flows
// included, so that a row still says how it was made once rows of several
// runs are put together.
TEST(Sweep, RowsAreSingleSolvesAndTheNpvNeverFallsAsTheDeadlineGrows) {
  tempdir dir;
  ASSERT_EQ(
      runtool(dir.path, "generate --activities 25 --count 3 --maxlags 0.2 --seed 5 --out .").status,
      0);
  for (const char *file : {"D1.gpr", "D2.gpr", "D3.gpr"}) {
    SCOPED_TRACE(file);
    outcome sweep = runtool(dir.path,
                            std::string("sweep ") + file +
                                " --deadline-offset 0:24:4 --interest 0.01,0.08 --pctneg 60" +
                                " --cashflow-seed 9");
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    std::vector<row> rows = csvrows(sweep.out);
    ASSERT_EQ(rows.size(), 14u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const row &r = rows[k];
      EXPECT_EQ(r.at("status"), "optimal");
      EXPECT_EQ(r.at("offset"), std::to_string(4 * (k % 7)));
      EXPECT_EQ(r.at("pctneg"), "60");
      EXPECT_EQ(r.at("cashflowseed"), "9");
      if (k % 7 > 0) {
        EXPECT_GE(std::stod(r.at("npv")), std::stod(rows[k - 1].at("npv")))
            << "deadline " << r.at("deadline");
        EXPECT_EQ(std::stoi(r.at("deadline")) - std::stoi(rows[k - 1].at("deadline")), 4);
      }
      outcome one = runtool(dir.path, std::string("solve ") + file + " --format csv --pctneg 60" +
                                          " --cashflow-seed 9 --deadline " + r.at("deadline") +
                                          " --interest " + r.at("interest"));
      std::vector<row> single = csvrows(one.out);
      ASSERT_EQ(single.size(), 1u);
      EXPECT_EQ(single[0].at("npv"), r.at("npv"));
      EXPECT_EQ(single[0].at("nriter"), r.at("nriter"));
      EXPECT_EQ(single[0].at("offset"), r.at("offset"));
      EXPECT_EQ(single[0].at("cashflowseed"), r.at("cashflowseed"));
    }
  }
}

TEST(Sweep, PointsBeforeTheEarliestEndHaveNoOptimumAndSaySoOnce) {
  tempdir dir;
  writefile(dir.path / "p.json", R"({"activities": [{"id": "a", "duration": 4, "cashflow": 10}]})");
  outcome got = runtool(dir.path, "sweep p.json --deadline 1:6 --format json");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(count(got.out, "\"status\": \"infeasible\""), 3u) << got.out;
  EXPECT_EQ(count(got.out, "\"status\": \"optimal\""), 3u) << got.out;
  EXPECT_EQ(count(got.out, "\"pctneg\": \"given\", \"cashflowseed\": \"given\""), 6u) << got.out;
  EXPECT_EQ(got.err, "p.json: deadline 1, interest 0.01: the deadline cannot be met: the earliest "
                     "end is 4 (and 2 more points without an optimum)\n");
}

struct rangecase {
  const char *name, *arguments, *message;
};

void PrintTo(const rangecase &c, std::ostream *os) { *os << c.arguments; }

class SweepUsage : public testing::TestWithParam<rangecase> {};

TEST_P(SweepUsage, EndsWithStatus2AndSaysWhy) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", goodfile);
  outcome got = runtool(dir.path, std::string("sweep D1.gpr ") + GetParam().arguments);
  EXPECT_EQ(got.status, 2);
  EXPECT_TRUE(got.out.empty()) << got.out;
  EXPECT_NE(got.err.find(GetParam().message), std::string::npos) << got.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepUsage,
    testing::Values(rangecase{"Empty", "--deadline 5:3", "--deadline 5:3: the range is empty"},
                    rangecase{"ZeroStep", "--deadline-offset 0:10:0", "the step must be above 0"},
                    rangecase{"NegativeStep", "--deadline 1:10:-2", "the step must be above 0"},
                    rangecase{"NotARange", "--deadline 1:x", "--deadline needs A:B:STEP"},
                    rangecase{"TooManyParts", "--deadline 1:2:3:4", "--deadline needs A:B:STEP"},
                    rangecase{"Both", "--deadline 3 --deadline-offset 1", "not both"},
                    rangecase{"BadRate", "--interest 0.01,x", "--interest needs numbers"},
                    rangecase{"PlotOfAPart", "--plot p.svg --shard 1/2", "not one --shard part"},
                    rangecase{"BadShard", "--shard 3/2", "--shard is K/N"}),
    [](const testing::TestParamInfo<rangecase> &tp) { return std::string(tp.param.name); });

// The plot holds one line per rate and, for few points, a marker on each.
TEST(Sweep, PlotHasALinePerRate) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", goodfile);
  for (int points : {5, 500}) {
    outcome got = runtool(dir.path, "sweep D1.gpr --pctneg 100 --interest 0.01,0.1,0.3 "
                                    "--deadline-offset 0:" +
                                        std::to_string(points - 1) + " --plot plot.svg");
    ASSERT_EQ(got.status, 0) << got.err;
    std::string svg = readfile(dir.path / "plot.svg");
    EXPECT_EQ(count(svg, "<path class=\"series\""), 3u);
    EXPECT_EQ(count(svg, "<circle"), points <= 60 ? 3u * points : 0u);
    EXPECT_NE(svg.find(">net present value</text>"), std::string::npos);
    EXPECT_NE(svg.find(">deadline (time units from the project start)</text>"), std::string::npos);
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
  }
}

// NPVs in the millions: the labels of the NPV axis separate the thousands, and
// even with every character as wide as a character of their 12 px font may be
// (0.64 em), each label ends clear of the axis title, whose glyphs, rotated
// about x = 24, reach no further than x = 28.
TEST(Sweep, PlotOfLargeNpvsSeparatesThousandsAndKeepsTheAxisTitleClear) {
  tempdir dir;
  writefile(dir.path / "big.json",
            R"({"activities": [{"id": "a", "duration": 3, "cashflow": -12000000},
                               {"id": "b", "duration": 2, "cashflow": 25000000}],
                "relations": [{"from": "a", "to": "b"}]})");
  outcome got = runtool(dir.path, "sweep big.json --deadline 5:40 --interest 0.01,0.05 "
                                  "--plot plot.svg");
  ASSERT_EQ(got.status, 0) << got.err;
  const std::string svg = readfile(dir.path / "plot.svg");
  static const std::regex label(
      R"re(<text x="([0-9.]+)" y="[0-9.]+" text-anchor="end">([^<]*)<)re");
  static const std::regex grouped(R"(-?[0-9]{1,3}(,[0-9]{3})*(\.[0-9]+)?)");
  int labels = 0, separated = 0;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), label); m != std::sregex_iterator();
       ++m, ++labels) {
    const std::string text = (*m)[2];
    EXPECT_TRUE(std::regex_match(text, grouped)) << text;
    separated += text.find(',') != std::string::npos ? 1 : 0;
    EXPECT_GT(std::stod((*m)[1]) - 0.64 * 12 * static_cast<double>(text.size()), 28.0) << text;
  }
  EXPECT_GE(labels, 4);
  EXPECT_EQ(separated, labels);
}

// One deadline over several rates: the plot is the NPV against the rate, one
// line at that deadline, its points in rising order of the rate whatever the
// order given, each NPV the sweep's own row.
TEST(Sweep, PlotOfOneDeadlineIsAgainstTheRate) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", goodfile);
  outcome got = runtool(dir.path, "sweep D1.gpr --pctneg 100 --deadline-offset 3 "
                                  "--interest 0.1,0.01,0.3,0.05 --plot plot.svg");
  ASSERT_EQ(got.status, 0) << got.err;
  const std::string svg = readfile(dir.path / "plot.svg");
  EXPECT_NE(svg.find("best NPV against the interest rate</text>"), std::string::npos);
  EXPECT_NE(svg.find(">interest rate per time unit</text>"), std::string::npos);
  EXPECT_EQ(count(svg, "<path class=\"series\""), 1u);
  static const std::regex marker(
      R"re(<circle cx="([0-9.]+)"[^>]*><title>deadline ([0-9]+), interest ([0-9.]+): NPV (-?[0-9.]+)<)re");
  std::vector<double> xs;
  std::vector<std::string> rates;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), marker); m != std::sregex_iterator();
       ++m) {
    xs.push_back(std::stod((*m)[1]));
    rates.push_back((*m)[3]);
  }
  EXPECT_EQ(rates, (std::vector<std::string>{"0.01", "0.05", "0.1", "0.3"}));
  for (std::size_t k = 1; k < xs.size(); ++k) EXPECT_GT(xs[k], xs[k - 1]);
  for (const auto &r : csvrows(got.out)) {
    char npv[64];
    std::snprintf(npv, sizeof npv, "interest %s: NPV %.2f", r.at("interest").c_str(),
                  std::stod(r.at("npv")));
    EXPECT_NE(svg.find(npv), std::string::npos) << npv;
  }
}

} // namespace
