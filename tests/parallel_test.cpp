// The batch on several workers: whatever QUORREL_THREADS says, a run writes
// the same console text, standard error, output.txt and info.out as a run on
// one worker, the solve times aside, also when a results file fails midway.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "masktimes.h"
#include "testfiles.h"

namespace fs = std::filesystem;

namespace {

// QUORREL_THREADS for the runs of one scope.
struct workers {
  explicit workers(const char *value) { setenv("QUORREL_THREADS", value, 1); }
  ~workers() { unsetenv("QUORREL_THREADS"); }
};

// What a run leaves behind, with the times masked.
struct result {
  int status;
  std::string console, errors, output, info;
  bool operator==(const result &) const = default;
};

result runwith(const rundir &dir, const char *threads, const std::string &answers) {
  workers w(threads);
  outcome r = runquorrel(dir, answers);
  EXPECT_FALSE(r.hung) << threads;
  return {r.status, mask(r.out), r.err, mask(readfile(dir.work() / "output.txt")),
          readfile(dir.work() / "info.out")};
}

void expectsame(const result &serial, const result &parallel, const char *threads) {
  EXPECT_EQ(parallel.status, serial.status) << threads << " workers";
  EXPECT_EQ(parallel.console, serial.console) << threads << " workers";
  EXPECT_EQ(parallel.errors, serial.errors) << threads << " workers";
  EXPECT_EQ(parallel.output, serial.output) << threads << " workers";
  EXPECT_EQ(parallel.info, serial.info) << threads << " workers";
}

// One file of every kind of fault, with the record it gets.
struct fault {
  const char *file; // nullptr: no file at all
  const char *record;
};
const fault faults[] = {
    {nullptr, "problem not found"},
    {"1001 0\n", "too many activities"},
    {"3 0\n0 x\n", "problem file malformed"},
    // 2 -> 3 and 3 -> 2, each a start-to-start lag of 1.
    {"4 0\n0 1 2 1 1 0\n1 1 3 1 1 1\n1 2 2 1 1 1 4 1 3 0\n0 0\n", "no feasible schedule"},
    // Nothing lists activity 2.
    {"3 0\n0 1 3 1 3 0\n2 1 3 1 3 0\n0 0\n", "network not connected"},
    // Activity 2 (cash flow -239) lists no successor: every delay pays.
    {"3 0\n0 2 2 1 3 0 3 1 3 0\n2 0\n0 0\n", "no finite optimum"},
};

// The name of instance file n.
fs::path gpr(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "D%d.gpr", n);
  return name;
}

} // namespace

// The examples (10 to 1000 activities, so that workers finish out of order)
// with a fault of each kind after every third one, then the examples again.
TEST(Parallel, ManyWorkersWriteWhatOneWrites) {
  rundir dir;
  const fs::path examples = fs::path(QUORREL_SOURCE_DIR) / "examples";
  int prob = 0, nextfault = 0;
  for (int round = 0; round < 2; ++round)
    for (int k = 1; k <= 22; ++k) {
      fs::copy_file(examples / gpr(k), dir.work() / gpr(++prob));
      if (k % 3 != 0 || nextfault == static_cast<int>(std::size(faults))) continue;
      ++prob;
      if (faults[nextfault].file != nullptr)
        writefile(dir.work() / gpr(prob), faults[nextfault].file);
      ++nextfault;
    }
  const std::string answers = "1\n" + std::to_string(prob) + "\n50\n10\n0.01\n";

  const result serial = runwith(dir, "1", answers);
  ASSERT_EQ(serial.status, 0) << serial.errors;
  for (const fault &f : faults)
    EXPECT_NE(serial.output.find(f.record), std::string::npos) << f.record;
  EXPECT_NE(serial.errors, "");
  for (const char *threads : {"2", "3", "16"})
    expectsame(serial, runwith(dir, threads, answers), threads);
}

// A results file that reaches the file-size limit midway: the run ends with
// status 1 and the system's reason, every record before the failing one is
// there, and nothing of a later instance, on any number of workers.
TEST(Parallel, AFailingResultsFileLeavesTheSameBytes) {
  rundir dir;
  const fs::path golden = fs::path(QUORREL_SOURCE_DIR) / "tests" / "golden" / "instances";
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"})
    fs::copy_file(golden / name, dir.work() / name);
  writefile(dir.path / "answers", "1\n150\n50\n3\n0.01\n");
  // Missing instances make output.txt grow faster than info.out, so that it is
  // the one to reach the limit of 2 KiB; the console goes through a pipe,
  // which the limit leaves alone.
  writefile(dir.path / "run.sh",
            "cd run && (ulimit -f 2; trap '' XFSZ; '" QUORREL_BINARY
            "' < ../answers 2> ../errors; echo $? > ../status) | cat > ../console\n");
  std::vector<result> results;
  for (const char *threads : {"1", "2", "8"}) {
    workers w(threads);
    ASSERT_EQ(runcommand(dir.path, "bash run.sh").status, 0);
    results.push_back({std::atoi(readfile(dir.path / "status").c_str()),
                       mask(readfile(dir.path / "console")), readfile(dir.path / "errors"),
                       mask(readfile(dir.work() / "output.txt")),
                       readfile(dir.work() / "info.out")});
  }
  const result &serial = results[0];
  EXPECT_EQ(serial.status, 1);
  EXPECT_EQ(serial.errors, "\nquorrel: output.txt: File too large\n");
  EXPECT_EQ(serial.output.size(), 2048u);
  EXPECT_NE(serial.output.find("\n   70    problem not found"), std::string::npos);
  expectsame(serial, results[1], "2");
  expectsame(serial, results[2], "8");
}

TEST(Parallel, ABadWorkerCountEndsTheRunBeforeTheDialogue) {
  for (const char *value : {"0", "-2", "two", "4x", "1025", "99999999999999999999"}) {
    rundir dir;
    result r = runwith(dir, value, "1\n1\n50\n0\n0.01\n");
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_EQ(r.console, "") << value;
    EXPECT_EQ(r.errors, std::string("\nquorrel: QUORREL_THREADS=\"") + value +
                            "\": the number of workers must be a whole number from 1 to 1024\n");
    EXPECT_FALSE(fs::exists(dir.work() / "output.txt")) << value;
  }
}

// Not one file of the range: the run ends with status 1 on any number of workers.
TEST(Parallel, ARunThatReadsNoFileEndsAsOnOneWorker) {
  rundir dir;
  const std::string answers = "1\n40\n50\n0\n0.01\n";
  const result serial = runwith(dir, "1", answers);
  EXPECT_EQ(serial.status, 1);
  expectsame(serial, runwith(dir, "4", answers), "4");
}
