// The readers of the benchmark formats and quorrel-tool convert: hand-checked
// results on the tiny files of tests/fixtures/convert, the faults a file can
// have, and, where ../shared/benchmarks is present, every set converted, read
// back the same, and solved with a certificate of optimality.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "instance/cashflow.h"
#include "instance/earlystarts.h"
#include "instance/readbenchmark.h"
#include "search/certificate.h"
#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"

using namespace quorrel;

namespace fs = std::filesystem;

namespace {

// The path is absolute and built from a macro set at compile time, so the tests find the fixtures
// from any working folder. They only read there; what a test makes goes into a tempdir of its own.
const fs::path fixtures = fs::path(QUORREL_SOURCE_DIR) / "tests" / "fixtures" / "convert";

// A file of any format into `p`, as the tool reads it.
bool readin(const std::string &path, project &p, diagnosis &d) {
  // Callers compare the tables alone, so what readany puts into info is dropped. The reader is
  // chosen by the file name, so a test that writes its own file must give it a fitting extension.
  projectinfo info;
  return readany(path, p, info, d);
}

// The longest name, for the smallest 32-bit int, is "D-2147483648.gpr": 16 characters and the
// closing null, which fits into 24.
std::string gprname(int number) {
  char name[24];
  std::snprintf(name, sizeof name, "D%d.gpr", number);
  return name;
}

// The exit status of quorrel-tool run with `args`.
int tool(const std::string &args) { return runtool(".", args).status; }

// The listed pairs and their lags, row by row, as the search sees them.
std::vector<int> network(const project &p) {
  // The counts go in beside the entries, so lists of different lengths cannot run together into
  // equal vectors. The order of the successors counts too. Of the resources only their number is
  // compared, not capacities or requests.
  std::vector<int> v{p.nract, p.nrres};
  for (int i = 0; i < p.nract; ++i) {
    v.push_back(p.dur[i]);
    v.push_back(p.nrsuc(i));
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int j = p.suc(i)[k];
      // Both directions go in: a lag back from j to i, or nolag where there is none, is part of
      // what must survive a conversion.
      v.insert(v.end(), {j, p.dist(i, j), p.dist(j, i)});
    }
  }
  return v;
}

// With --first 11 the three files become D11 to D13. Each successor in a .gpr row takes four
// numbers, the last two being the type and the lag: type 3 in D11 is finish-to-start, type 1 in
// D12 start-to-start.
TEST(Convert, FolderInNaturalOrderWithHandCheckedFiles) {
  tempdir out;
  ASSERT_EQ(tool("convert \"" + fixtures.string() + "\" --out \"" + out.path.string() +
                 "\" --first 11"),
            0);
  // net1.sm, NET2.SCH, net10.sch: numbers by value, letter case aside;
  // notes.txt is no benchmark file.
  const std::string dir = fixtures.string();
  // The columns are the number, the source, the activities and the relations. NET2.SCH has 2 + 2 +
  // 2 + 1 + 0 = 7 relations, the maximal lag counted like the others.
  EXPECT_EQ(readfile(out / "index.txt"), "11\t" + dir + "/net1.sm\t5\t5\n" +      //
                                             "12\t" + dir + "/NET2.SCH\t5\t7\n" + //
                                             "13\t" + dir + "/net10.sch\t3\t2\n");
  // Precedences finish-to-start 0, the two resources carried over.
  EXPECT_EQ(readfile(out / "D11.gpr"), "5 2 4 6\n"
                                       "0 0 0 2 2 1 3 0 3 1 3 0\n"
                                       "3 2 0 1 4 1 3 0\n"
                                       "5 1 4 1 4 1 3 0\n"
                                       "2 0 3 1 5 1 3 0\n"
                                       "0 0 0 0\n");
  // Start-to-start lags as they stand, the negative one (2 -> 1, -7) too.
  EXPECT_EQ(readfile(out / "D12.gpr"), "5 1 5\n"
                                       "0 0 2 2 1 1 0 3 1 1 0\n"
                                       "4 2 2 4 1 1 4 3 1 1 2\n"
                                       "6 1 2 5 1 1 6 2 1 1 -7\n"
                                       "3 3 1 5 1 1 3\n"
                                       "0 0 0\n");
  // No resources at all.
  EXPECT_EQ(readfile(out / "D13.gpr"), "3 0\n"
                                       "0 1 2 1 1 0\n"
                                       "7 1 3 1 1 5\n"
                                       "0 0\n");
  // A fourth number would mean that notes.txt had been taken as a benchmark file.
  EXPECT_FALSE(fs::exists(out / "D14.gpr"));
}

// Files named one by one are not sorted: net10 stays ahead of net1, the reverse of the folder's
// order. Without --first the numbers begin at 1.
TEST(Convert, FilesInTheOrderGiven) {
  tempdir out;
  ASSERT_EQ(tool("convert \"" + (fixtures / "net10.sch").string() + "\" \"" +
                 (fixtures / "net1.sm").string() + "\" --out \"" + out.path.string() + "\""),
            0);
  EXPECT_EQ(readfile(out / "D1.gpr"), "3 0\n0 1 2 1 1 0\n7 1 3 1 1 5\n0 0\n");
  // The first eight characters are the whole header line, 5 activities and 2 resources with
  // capacities 4 and 6, which is enough to tell net1.sm from net10.sch.
  EXPECT_EQ(readfile(out / "D2.gpr").substr(0, 8), "5 2 4 6\n");
}

TEST(Convert, CommandLine) {
  tempdir out;
  const std::string o = " --out \"" + out.path.string() + "\"";
  const std::string f = " \"" + fixtures.string() + "\"";
  // Status 2 stands for a command line that makes no sense, 1 for a file that cannot be converted.
  // So notes.txt is an error when named outright, although a folder that holds it converts with
  // status 0.
  struct {
    std::string args;
    int status;
  } cases[] = {
      {"convert" + o, 2}, // nothing to convert
      {"convert" + f, 2}, // no --out
      {"convert" + f + o + " --first x", 2},
      {"convert" + f + o + " --shuffle", 2},
      {"convert \"" + (fixtures / "notes.txt").string() + "\"" + o, 1},
      {"convert \"" + (fixtures / "absent.sch").string() + "\"" + o, 1},
      {"convert --help", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(tool(c.args), c.status) << c.args;
}

// The tables straight from the readers, and the same read the same with CRLF
// line ends and an upper-case extension.
TEST(Readers, TablesOfTheFixtures) {
  // One project takes four reads in turn, each overwriting the tables, so the expected network is
  // copied into lf before the next read.
  project p(10);
  diagnosis d;
  benchmarkresources r;
  ASSERT_TRUE(readsch(p, (fixtures / "NET2.SCH").c_str(), d, r)) << d.reason;
  EXPECT_EQ(p.nract, 5);
  EXPECT_EQ(p.nrres, 1);
  EXPECT_EQ(p.dur[2], 6);
  EXPECT_EQ(p.nrsuc(1), 2);
  EXPECT_EQ(p.suc(1)[0], 3);
  EXPECT_EQ(p.suc(1)[1], 2);
  EXPECT_EQ(p.dist(1, 3), 4);
  EXPECT_EQ(p.dist(2, 1), -7); // S1 >= S2 - 7: a maximal lag, listed as 2 -> 1
  // With the line above, activity 2 starts at least 2 and at most 7 units after activity 1: one
  // pair of activities, listed once in each direction.
  EXPECT_EQ(p.dist(1, 2), 2);
  // The pair is listed as 1 -> 3 only. The way back must hold nolag and not 0, since 0 would be a
  // real lag that forbids activity 1 to start after activity 3.
  EXPECT_EQ(p.dist(3, 1), nolag);
  EXPECT_EQ(r.capacity, std::vector<int>{5});
  // One row per activity and one column per resource; with a single resource that is one number
  // per activity.
  EXPECT_EQ(r.request, (std::vector<int>{0, 2, 1, 3, 0}));
  std::vector<int> lf = network(p);

  tempdir dir;
  std::string text = readfile(fixtures / "NET2.SCH"), crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writefile(dir / "crlf.Sch", crlf);
  ASSERT_TRUE(readsch(p, (dir / "crlf.Sch").c_str(), d)) << d.reason;
  EXPECT_EQ(network(p), lf);

  ASSERT_TRUE(readsm(p, (fixtures / "net1.sm").c_str(), d, r)) << d.reason;
  EXPECT_EQ(p.nract, 5);
  EXPECT_EQ(p.nrres, 2);
  // dist runs from start to start, so a finish-to-start lag of 0 becomes the duration of the
  // predecessor: 3 and 5 here, and 0 after the first job, which takes no time.
  EXPECT_EQ(p.dist(1, 3), 3); // finish-to-start: the duration of job 2
  EXPECT_EQ(p.dist(2, 3), 5);
  EXPECT_EQ(p.dist(0, 2), 0);
  EXPECT_EQ(r.capacity, (std::vector<int>{4, 6}));
  text = readfile(fixtures / "net1.sm");
  lf = network(p);
  // Without this the second file would be appended to the text of the first.
  crlf.clear();
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writefile(dir / "crlf.SM", crlf);
  ASSERT_TRUE(readsm(p, (dir / "crlf.SM").c_str(), d)) << d.reason;
  EXPECT_EQ(network(p), lf);
}

// A byte-order mark in front, and tabs where the files have spaces, change
// nothing that is read.
TEST(Readers, ByteOrderMarkAndTabsReadTheSame) {
  tempdir dir;
  for (const char *name : {"NET2.SCH", "net1.sm"}) {
    project p(10);
    diagnosis d;
    ASSERT_TRUE(readin(fixtures / name, p, d)) << d.reason;
    const std::vector<int> expected = network(p);
    const std::string text = readfile(fixtures / name);
    std::string tabs = text;
    for (char &c : tabs)
      if (c == ' ') c = '\t';
    for (const std::string &variant : {"\xEF\xBB\xBF" + text, tabs, "\xEF\xBB\xBF" + tabs}) {
      // The extension is kept because readin picks the reader by it, upper case included for
      // NET2.SCH.
      const std::string path = dir / (std::string("variant") + fs::path(name).extension().string());
      writefile(path, variant);
      // A fresh project for each variant, so that tables left by an earlier read cannot make the
      // comparison succeed.
      project q(10);
      ASSERT_TRUE(readin(path, q, d)) << name << ": " << d.reason;
      EXPECT_EQ(network(q), expected) << name;
    }
  }
}

// The extension of file selects the reader under test; an empty file means that none is written.
struct fault {
  const char *name, *file, *text;
  failure kind;
  const char *reason; // a part of the reason
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of fault.
// Failures then show the case name instead of raw bytes.
void PrintTo(const fault &c, std::ostream *os) { *os << c.name; }

class Faults : public testing::TestWithParam<fault> {};

TEST_P(Faults, AreReportedWithTheLine) {
  const fault &c = GetParam();
  tempdir dir;
  std::string path = c.file[0] == '\0' ? dir / "absent.sch" : dir / c.file;
  if (c.file[0] != '\0') writefile(path, c.text);
  project p(10);
  diagnosis d;
  EXPECT_FALSE(readin(path, p, d));
  EXPECT_EQ(d.kind, c.kind);
  EXPECT_NE(std::string(d.reason).find(c.reason), std::string::npos) << d.reason;
}

// A complete header for three jobs and one resource, with nothing after it, so that reading fails
// at the missing precedence section and not before.
const char *const smhead = "jobs (incl. supersource/sink ):  3\n"
                           "  - renewable                 :  1   R\n"
                           "  - nonrenewable              :  0   N\n"
                           "  - doubly constrained        :  0   D\n";

// The first number of a .sch file leaves out the two end activities: 1 means three activities,
// numbered 0..2, and 9 means 11, one more than the project of 10 holds. A .sm file counts all its
// jobs and numbers them from 1, hence 1..3. The literal with the byte-order mark is split because
// a hexadecimal escape would take the 0 after it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    testing::Values(
        fault{"missing_file", "", "", failure::notfound, "not a file or folder"},
        fault{"sch_ends_early", "a.sch", "1 0 0 0\n0 1 1 1 [0]\n1 1 1 2 [5]\n2 1 0\n0 1 0\n",
              failure::badfile, "line 6: the file ends where the activity number is expected"},
        fault{"sch_two_modes", "a.sch", "1 0 0 0\n0 2 1 1 [0]\n", failure::badfile,
              "line 2: the mode"},
        fault{"sch_successor_outside", "a.sch", "1 0 0 0\n0 1 1 3 [0]\n", failure::badfile,
              "line 2: a successor number 3 lies outside 0..2"},
        fault{"sch_activity_out_of_order", "a.sch", "1 0 0 0\n1 1 1 2 [0]\n", failure::badfile,
              "line 2: the activity number 1"},
        fault{"sch_text_for_a_lag", "a.sch", "1 0 0 0\n0 1 1 1 [x]\n", failure::badfile,
              "line 2: unexpected \"x\" where a lag is expected"},
        fault{"sch_byte_in_a_duration", "a.sch",
              "1 0 0 0\n0 1 1 1 [0]\n1 1 1 2 [5]\n2 1 0\n0 1 0\n1 1 \xC3\xA9\n", failure::badfile,
              "line 6: unexpected byte 0xC3 where the duration is expected"},
        fault{"sch_letter_after_digits", "a.sch", "1 0 0 0\n0 1 1 1 [0]\n1 1 1 2 [5x]\n",
              failure::badfile, "line 3: unexpected \"x\" where a lag is expected"},
        fault{"sch_byte_order_mark_inside", "a.sch",
              "1 0 0 0\n\xEF\xBB\xBF"
              "0 1 1 1 [0]\n",
              failure::badfile,
              "line 2: unexpected byte 0xEF where the activity number is expected"},
        fault{"sch_too_many", "a.sch", "9 0 0 0\n", failure::toomany, "11 activities"},
        fault{"sm_no_precedences", "a.sm", smhead, failure::badfile,
              "\"PRECEDENCE RELATIONS:\" is missing"},
        fault{"sm_successor_zero", "a.sm",
              "jobs (incl. supersource/sink ):  3\n  - renewable : 0\n  - nonrenewable : 0\n"
              "  - doubly constrained : 0\nPRECEDENCE RELATIONS:\njobnr.\n 1 1 1 0\n",
              failure::badfile, "line 7: a successor number 0 lies outside 1..3"},
        fault{"sm_no_job_count", "a.sm", "projects : 1\n", failure::badfile, "\"jobs (incl."}),
    [](const testing::TestParamInfo<fault> &i) { return std::string(i.param.name); });

// Opening a FIFO would wait for a writer; it reads, as a folder does, as a
// file that cannot be read.
TEST(Readers, AFifoOrAFolderIsNoFile) {
  tempdir dir;
  ASSERT_EQ(mkfifo((dir / "fifo.sch").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.sm");
  // A FIFO is refused before it is opened, as the tool refuses the word; a
  // folder reaches the reader, which does not read it.
  const struct {
    const char *name, *reason;
  } cases[] = {{"fifo.sch", "not a file or folder"}, {"folder.sm", "cannot read the file"}};
  for (const auto &c : cases) {
    project p(10);
    diagnosis d;
    EXPECT_FALSE(readin(dir / c.name, p, d)) << c.name;
    EXPECT_EQ(d.kind, failure::notfound) << c.name;
    EXPECT_STREQ(d.reason, c.reason) << c.name;
    // Peeking must refuse the FIFO as well; if it opened it, the test would hang rather than fail.
    EXPECT_EQ(peekactivities(dir / c.name), -1) << c.name;
  }
}

TEST(Readers, TooManyLeavesTheCountsOnly) {
  // Room for 4 against the 5 activities of NET2.SCH. Afterwards nract tells the size that is
  // needed and exceeds what p holds, so nothing may walk the tables up to it.
  project p(4);
  diagnosis d;
  EXPECT_FALSE(readsch(p, (fixtures / "NET2.SCH").c_str(), d));
  EXPECT_EQ(d.kind, failure::toomany);
  EXPECT_EQ(p.nract, 5);
  EXPECT_EQ(p.nrres, 1);
}

TEST(Readers, PeekActivities) {
  tempdir dir;
  writefile(dir / "D1.gpr", goodfile);
  // The text would do as the first line of a .gpr file; the extension alone makes the answer -1.
  writefile(dir / "a.txt", "3 0\n");
  EXPECT_EQ(peekactivities(fixtures / "net1.sm"), 5);
  EXPECT_EQ(peekactivities(fixtures / "NET2.SCH"), 5);
  EXPECT_EQ(peekactivities(fixtures / "net10.sch"), 3);
  EXPECT_EQ(peekactivities(dir / "D1.gpr"), 3);
  EXPECT_EQ(peekactivities(dir / "a.txt"), -1);
  EXPECT_EQ(peekactivities(dir / "absent.gpr"), -1);
}

// Every set converts whole; every converted file reads back to the tables
// that the reader of its source gives; every instance the program can hold
// solves with a certificate (pctneg 50, deadline offset 10, interest 0.01).
TEST(Benchmarks, EverySetConvertsAndSolves) {
  const fs::path sets = QUORREL_BENCHMARKS;
  if (!fs::is_directory(sets)) GTEST_SKIP() << sets << " is not there";
  std::vector<fs::path> folders;
  for (const fs::directory_entry &e : fs::directory_iterator(sets))
    if (e.is_directory()) folders.push_back(e.path());
  // A directory iterator gives no fixed order; sorting makes runs comparable.
  std::sort(folders.begin(), folders.end());
  // A benchmark folder without any set fails here instead of passing with nothing checked.
  ASSERT_FALSE(folders.empty());

  // The comparison has room for two activities more than the search, so instances of 1001 or 1002
  // activities are still converted and compared, though not solved.
  auto read = std::make_unique<project>(1002), back = std::make_unique<project>(1002);
  auto p = std::make_unique<project>(1000);
  auto s = std::make_unique<searchstate>(1000);
  for (const fs::path &set : folders) {
    SCOPED_TRACE(set.string());
    int files = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(set)) {
      fileformat f = formatof(e.path().string()).format;
      // Counted from the folder itself, independently of the tool, for the comparison with the
      // lines of the index at the end.
      files += e.is_regular_file() && (f == fileformat::sch || f == fileformat::sm);
    }
    tempdir out;
    ASSERT_EQ(tool("convert \"" + set.string() + "\" --out \"" + out.path.string() + "\""), 0);
    std::ifstream index(out / "index.txt");
    int number = 0, nract = 0, relations = 0, lines = 0;
    std::string line;
    while (std::getline(index, line)) {
      std::istringstream fields(line);
      std::string source;
      // std::ws eats the tab after the number, then getline takes everything up to the next tab,
      // so a source path may contain spaces.
      ASSERT_TRUE(std::getline(fields >> number >> std::ws, source, '\t') >> nract >> relations)
          << line;
      // The numbers must run 1, 2, 3 without a gap, and lines counts them for the check after the
      // loop.
      ASSERT_EQ(number, ++lines);
      std::string gpr = out / gprname(number);
      SCOPED_TRACE(source);
      diagnosis d;
      ASSERT_TRUE(readin(source, *read, d)) << d.reason;
      ASSERT_TRUE(readin(gpr, *back, d)) << d.reason;
      EXPECT_EQ(back->nract, nract);
      int listed = 0;
      for (int i = 0; i < back->nract; ++i) listed += back->nrsuc(i);
      EXPECT_EQ(listed, relations);
      // For a .sm source this also shows that the lag 0 of type finish-to-start in the .gpr file
      // turns back into the duration that its own reader puts into dist.
      ASSERT_EQ(network(*back), network(*read));
      if (nract > p->maxact) continue;

      // Read anew into the project that fits the searchstate, and from the converted file, so that
      // what is solved is what the tool wrote. The order matters from here: prepare, size the arcs
      // of s by those of p, solve, certify.
      ASSERT_TRUE(readin(gpr, *p, d)) << d.reason;
      ASSERT_TRUE(prepareasprogram(*p, 50, 10, d)) << d.reason;
      s->fitarcs(p->nrarcs());
      ASSERT_TRUE(solve(*p, *s, 0.01, d)) << d.reason;
      char why[200];
      // The interest must be the one given to solve, as the value being certified depends on it.
      ASSERT_TRUE(certify(*p, *s, 0.01, why, sizeof why)) << why;
    }
    // Fewer lines than files would mean that the tool left a benchmark file out and still ended
    // with status 0.
    EXPECT_EQ(lines, files);
  }
}

} // namespace
