// quorrel-tool solve on several threads (--jobs) and in parts (--shard): the
// rows, the schedules and the reasons on standard error come out as from one
// run on one thread, the solve times aside, and the parts of a batch,
// concatenated in part order, are the output of one run over all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

const std::string tool = QUORREL_TOOL;

struct output {
  int status;
  std::string out, err;
};

// Runs `command` in `dir` through the shell.
output run(const fs::path &dir, const std::string &command) {
  const std::string line = "cd '" + dir.string() + "' && " + command +
                           " > stdout.txt 2> stderr.txt";
  int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readfile(dir / "stdout.txt"),
          readfile(dir / "stderr.txt")};
}

// The solve times, masked: the eleventh field of a csv row (after the run's
// parameters), and the one figure
// with three decimals of a table row.
std::string masktimes(const std::string &text) {
  static const std::regex csv(R"(^((?:[^,\n]*,){10})[0-9.e+-]+,)", std::regex::multiline);
  static const std::regex table(R"( \d+\.\d{3}( |$))", std::regex::multiline);
  return std::regex_replace(std::regex_replace(text, csv, "$1#,"), table, " #.###$1");
}

// The examples (10 to 1000 activities) and a file of each fault, in a folder.
// Returns the file names in the order given to the tool.
std::string makebatch(const fs::path &dir) {
  const fs::path examples = fs::path(QUORREL_SOURCE_DIR) / "examples";
  std::string files;
  for (int k = 1; k <= 22; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "D%d.gpr", k);
    const std::string name = text;
    fs::copy_file(examples / name, dir / name);
    files += " " + name;
    if (k == 4) files += " missing.gpr";
    if (k == 8) {
      writefile(dir / "malformed.gpr", "3 0\n0 x\n");
      files += " malformed.gpr";
    }
    if (k == 12) {
      writefile(dir / "cycle.gpr", "4 0\n0 1 2 1 1 0\n1 1 3 1 1 1\n1 2 2 1 1 1 4 1 3 0\n0 0\n");
      files += " cycle.gpr";
    }
    if (k == 16) {
      writefile(dir / "unbounded.gpr", "3 0\n0 2 2 1 3 0 3 1 3 0\n2 0\n0 0\n");
      files += " unbounded.gpr";
    }
  }
  return files;
}

} // namespace

TEST(ToolParallel, JobsAndShardsGiveTheRowsOfOneRun) {
  tempdir dir;
  const std::string files = makebatch(dir.path);
  for (const char *format : {"csv --schedule", "table --schedule --verify"}) {
    const std::string solve = tool + " solve" + files + " --format " + format;
    const output one = run(dir.path, solve + " --jobs 1");
    EXPECT_EQ(one.status, 1) << "the faults fail";
    ASSERT_NE((one.out + one.err).find("no arc limits"), std::string::npos) << one.err;
    for (const char *jobs : {"2", "16"}) {
      const output many = run(dir.path, solve + " --jobs " + jobs);
      EXPECT_EQ(many.status, one.status) << format << ", " << jobs << " jobs";
      EXPECT_EQ(masktimes(many.out), masktimes(one.out)) << format << ", " << jobs << " jobs";
      EXPECT_EQ(many.err, one.err) << format << ", " << jobs << " jobs";
    }
    // Three parts, and more parts than files, so that some are empty.
    for (int parts : {3, 40}) {
      std::string joined, reasons;
      for (int k = 1; k <= parts; ++k) {
        const output part = run(dir.path, solve + " --jobs 2 --shard " + std::to_string(k) + "/" +
                                              std::to_string(parts));
        joined += part.out;
        reasons += part.err;
      }
      EXPECT_EQ(masktimes(joined), masktimes(one.out)) << format << ", " << parts << " parts";
      EXPECT_EQ(reasons, one.err) << format << ", " << parts << " parts";
    }
  }
}

// A sweep has no times in its rows, so threads and parts give the same bytes.
TEST(ToolParallel, SweepPointsOnThreadsAndInPartsGiveTheSameRows) {
  tempdir dir;
  makebatch(dir.path);
  const std::string sweep =
      tool + " sweep D20.gpr --deadline-offset -5:120:1 --interest 0.01,-0.02,5 --format csv";
  const output one = run(dir.path, sweep + " --jobs 1");
  ASSERT_EQ(one.status, 1) << "a deadline offset of -5 cannot be met";
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + 3 * 126);
  const output many = run(dir.path, sweep + " --jobs 16");
  EXPECT_EQ(many.status, one.status);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  std::string joined;
  for (int k = 1; k <= 5; ++k)
    joined += run(dir.path, sweep + " --jobs 3 --shard " + std::to_string(k) + "/5").out;
  EXPECT_EQ(joined, one.out);
  const std::string json = tool + " sweep D20.gpr --deadline-offset 0:40 --format json";
  EXPECT_EQ(run(dir.path, json + " --jobs 8").out, run(dir.path, json + " --jobs 1").out);
}

// The recipe of the README: one GNU parallel job per part, the parts' outputs
// kept in part order, on four local jobs instead of other hosts.
TEST(ToolParallel, TheGnuParallelRecipeJoinsToOneRun) {
  if (std::system("command -v parallel > /dev/null") != 0)
    GTEST_SKIP() << "GNU parallel is not installed (.ci/deps installs it)";
  tempdir dir;
  fs::create_directory(dir.path / "instances");
  makebatch(dir.path / "instances");
  const output one = run(dir.path, tool + " solve instances --format csv");
  ASSERT_EQ(one.status, 1);
  const output joined = run(dir.path, "parallel --keep-order '" + tool +
                                          " solve instances --format csv --jobs 1 --shard "
                                          "{}/4' ::: 1 2 3 4");
  EXPECT_NE(joined.status, 0) << "a part with a fault fails, and parallel says so";
  EXPECT_EQ(masktimes(joined.out), masktimes(one.out));
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 26) << "a header and 25 rows";
}
