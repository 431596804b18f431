// A researcher's runs: solve over a folder with lists for --interest,
// --pctneg and --deadline-offset gives one row per file and parameter point,
// each the row of a run at that point alone, and --shard splits the points;
// --cashflows with a folder gives each instance file its own <name>.csv.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;

using rows = std::vector<std::map<std::string, std::string>>;

// The examples D1 to D3 in a folder of their own.
fs::path examples(const tempdir &dir) {
  const fs::path set = dir.path / "set";
  fs::create_directories(set);
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"})
    fs::copy_file(fs::path(QUORREL_SOURCE_DIR) / "examples" / name, set / name);
  return set;
}

TEST(ParameterLists, GiveOneRowPerFileAndPointAsSingleRunsDo) {
  tempdir dir;
  examples(dir);
  const std::string lists = " --interest 0.005,0.02 --pctneg 0,60 --deadline-offset 2,9";
  outcome all = runtool(dir.path, "solve set --format csv" + lists);
  ASSERT_EQ(all.status, 0) << all.err;
  const rows got = csvrows(all.out);
  ASSERT_EQ(got.size(), 3u * 8u);
  std::size_t k = 0;
  for (const char *file : {"set/D1.gpr", "set/D2.gpr", "set/D3.gpr"})
    for (const char *pctneg : {"0", "60"})
      for (const char *offset : {"2", "9"})
        for (const char *rate : {"0.005", "0.02"}) {
          SCOPED_TRACE(std::string(file) + " " + pctneg + " " + offset + " " + rate);
          const rows one = csvrows(
              runtool(dir.path, std::string("solve ") + file + " --format csv --interest " + rate +
                                    " --pctneg " + pctneg + " --deadline-offset " + offset)
                  .out);
          ASSERT_EQ(one.size(), 1u);
          for (const char *field :
               {"file", "status", "npv", "nriter", "deadline", "offset", "interest", "pctneg"})
            EXPECT_EQ(got[k].at(field), one[0].at(field)) << field;
          ++k;
        }

  // Three parts of the 24 points, joined, are the whole run.
  std::string joined;
  for (const char *part : {"1/3", "2/3", "3/3"})
    joined += runtool(dir.path,
                      std::string("solve set --format csv --jobs 2 --shard ") + part + lists)
                  .out;
  const rows parts = csvrows(joined);
  ASSERT_EQ(parts.size(), got.size());
  for (std::size_t n = 0; n < got.size(); ++n) EXPECT_EQ(parts[n].at("npv"), got[n].at("npv")) << n;
}

TEST(ParameterLists, AFaultyListIsAUsageError) {
  tempdir dir;
  examples(dir);
  for (const char *bad : {"--interest 0.01,", "--pctneg 10,101", "--deadline-offset 1,x"}) {
    outcome o = runtool(dir.path, std::string("solve set ") + bad);
    EXPECT_EQ(o.status, 2) << bad;
    EXPECT_NE(o.err.find("separated by commas"), std::string::npos) << o.err;
  }
}

// Each instance file takes the CSV of its own name; one without a CSV there
// fails alone, naming the cash-flow file it lacks.
TEST(ParameterLists, AFolderOfCashFlowFilesIsMatchedByName) {
  tempdir dir;
  examples(dir);
  fs::create_directories(dir.path / "cf");
  writefile(dir.path / "cf" / "D1.csv", "2,100\n3,-50\n");
  writefile(dir.path / "cf" / "D3.csv", "2,-70\n");
  outcome all = runtool(dir.path, "solve set --cashflows cf --format csv");
  EXPECT_EQ(all.status, 1);
  const rows got = csvrows(all.out);
  ASSERT_EQ(got.size(), 3u);
  for (int k : {0, 2}) {
    const std::string name = k == 0 ? "D1" : "D3";
    const rows one = csvrows(
        runtool(dir.path, "solve set/" + name + ".gpr --cashflows cf/" + name + ".csv --format csv")
            .out);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(got[static_cast<std::size_t>(k)].at("npv"), one[0].at("npv")) << name;
    EXPECT_EQ(got[static_cast<std::size_t>(k)].at("pctneg"), "given");
  }
  EXPECT_EQ(got[1].at("status"), "bad file");
  EXPECT_NE(all.err.find("set/D2.gpr: the cash-flow file cf/D2.csv: No such file or directory"),
            std::string::npos)
      << all.err;
}

} // namespace
