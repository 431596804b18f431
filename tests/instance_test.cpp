// The project instance: the cash-flow generator, the instance reader with its
// conversion of time lags into start-to-start lags, the earliest starts, the
// deadline and the normalised lags.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "batch/readinstance.h"
#include "batch/run.h"
#include "instance/cashflow.h"
#include "instance/earlystarts.h"
#include "instance/project.h"
#include "instance/readgpr.h"
#include "testfiles.h"
#include "testinstances.h"

using namespace quorrel;

namespace {

// Reads an instance file held in memory into p.
bool readtext(project &p, const std::string &text, diagnosis &d) {
  auto in = std::make_unique<numberreader>();
  in->openmemory(text.data(), text.size());
  return readgpr(p, *in, d);
}

void readok(project &p, const std::string &text) {
  diagnosis d;
  ASSERT_TRUE(readtext(p, text, d)) << d.reason;
}

} // namespace

// ---------------------------------------------------------------- cash flows

TEST(Cashrng, KnownDraws) {
  cashrng g;
  g.seed(0);
  EXPECT_EQ(g.draw(), 38);
  EXPECT_EQ(g.state, 2531011u);
  EXPECT_EQ(g.draw(), 7719);
  // The state wraps modulo 2^32: (2^32 - 1) * 214013 + 2531011 = 2316998 mod 2^32.
  g.seed(0xFFFFFFFFu);
  EXPECT_EQ(g.draw(), 2316998 >> 16);
  EXPECT_EQ(g.state, 2316998u);
}

TEST(Drawcashflow, ListingEntriesOfKnownInstances) {
  struct row {
    int nract, pctneg;
    const char *listing;
  };
  const row rows[] = {
      {6, 50, "(0/0) (1/-239) (2/356) (3/366) (4/-451) (5/0) "},
      {6, 0, "(0/0) (1/239) (2/356) (3/366) (4/451) (5/0) "},
      // the second draw only decides the sign; no range test on the percentage
      {6, 100, "(0/0) (1/-239) (2/-356) (3/-366) (4/-451) (5/0) "},
      {6, -20, "(0/0) (1/239) (2/356) (3/366) (4/451) (5/0) "},
      // an activity's cash flow depends on its index alone, unless it is a
      // dummy, and the dummies use their two draws as well
      {3, 50, "(0/0) (1/-239) (2/0) "},
      {5, 50, "(0/0) (1/-239) (2/356) (3/366) (4/0) "},
  };
  for (const row &r : rows) {
    project p(1000);
    p.nract = r.nract;
    cashrng g;
    g.seed(0);
    std::FILE *listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    for (int i = 0; i < r.nract; ++i) drawcashflow(p, g, i, r.pctneg, listing);
    EXPECT_EQ(contents(listing), r.listing) << r.nract << " activities, " << r.pctneg << "%";
    std::fclose(listing);
    EXPECT_EQ(p.cf[1], r.pctneg >= 50 ? -239 : 239);
    EXPECT_EQ(p.cf[r.nract - 1], 0);
  }
}

// ---------------------------------------------------------------- lag conversion

TEST(Addrelation, EveryKindAndTypeOfTheTable) {
  // i = 1 with duration 4, j = 4 with duration 3, lag value L = 10.
  struct row {
    int kind, type;
    bool reverse; // the entry is dist(j,i) instead of dist(i,j)
    int candidate;
    const char *constraint;
  };
  const row rows[] = {
      {1, 1, false, 10, "S_j >= S_i + L"},
      {1, 2, false, 10 - 3, "S_j + d_j >= S_i + L"},
      {1, 3, false, 10 + 4, "S_j >= S_i + d_i + L"},
      {1, 4, false, 10 - 3 + 4, "S_j + d_j >= S_i + d_i + L"},
      {2, 1, true, -10, "S_j <= S_i + L"},
      {2, 2, true, 3 - 10, "S_j + d_j <= S_i + L"},
      {2, 3, true, -10 - 4, "S_j <= S_i + d_i + L"},
      {2, 4, true, 3 - 4 - 10, "S_j + d_j <= S_i + d_i + L"},
  };
  for (const row &r : rows) {
    project p(1000);
    p.nract = 5;
    p.dur[1] = 4;
    p.dur[4] = 3;
    p.startnetwork();
    addrelation(p, 1, 4, filekind(r.kind), filetype(r.type), 10);
    p.settlenetwork();
    int filled = r.reverse ? p.dist(4, 1) : p.dist(1, 4);
    int other = r.reverse ? p.dist(1, 4) : p.dist(4, 1);
    EXPECT_EQ(filled, r.candidate) << r.constraint;
    EXPECT_EQ(other, nolag) << r.constraint;
  }
}

// The network from arcs and lags given in any order: rows in the order each
// tail's arcs were given, every arc of a pair with the pair's strongest lag
// (nolag without one, 0 at least on the diagonal), and the lags of pairs no
// arc names kept apart, by tail and head, once per pair.
TEST(Settlenetwork, RowsInListOrderAndTheStrongestLagPerPair) {
  project p(10);
  p.nract = 4;
  p.startnetwork();
  p.addlag(1, 2, 3); // before its arcs
  p.addarc(2, 0);
  p.addarc(1, 2);
  p.addarc(0, 1);
  p.addlag(1, 2, 7);
  p.addarc(1, 3);
  p.addarc(1, 2); // the pair twice
  p.addlag(1, 2, -4);
  p.addarc(3, 3);
  p.addlag(3, 3, -5); // the diagonal keeps 0
  p.addlag(2, 1, 6);  // no arc 2 -> 1
  p.addlag(0, 3, 2);  // no arc 0 -> 3
  p.addlag(2, 1, 8);
  p.settlenetwork();
  const std::vector<std::vector<int>> suc = {{1}, {2, 3, 2}, {0}, {3}};
  const std::vector<std::vector<int>> lag = {{nolag}, {7, nolag, 7}, {nolag}, {0}};
  ASSERT_EQ(p.nrarcs(), 6);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::vector<int>(p.suc(i), p.suc(i) + p.nrsuc(i)), suc[i]) << i;
    EXPECT_EQ(std::vector<int>(p.lag(i), p.lag(i) + p.nrsuc(i)), lag[i]) << i;
  }
  ASSERT_EQ(p.unlisted.size(), 2u);
  EXPECT_EQ(p.unlisted[0].tail, 0);
  EXPECT_EQ(p.unlisted[0].head, 3);
  EXPECT_EQ(p.unlisted[0].value, 2);
  EXPECT_EQ(p.unlisted[1].tail, 2);
  EXPECT_EQ(p.unlisted[1].head, 1);
  EXPECT_EQ(p.unlisted[1].value, 8);
  EXPECT_EQ(p.dist(2, 1), 8);
  EXPECT_EQ(p.dist(1, 0), nolag);
  EXPECT_EQ(p.dist(2, 2), 0);
  // A second network replaces the first whole.
  p.nract = 3;
  p.startnetwork();
  p.addarc(0, 2);
  p.settlenetwork();
  EXPECT_EQ(p.nrarcs(), 1);
  EXPECT_EQ(p.nrsuc(1), 0);
  EXPECT_TRUE(p.unlisted.empty());
  EXPECT_EQ(p.dist(2, 1), nolag);
}

TEST(Addrelation, AnEntryOnlyEverRises) {
  project p(1000);
  p.nract = 3;
  p.dur[1] = 5;
  p.startnetwork();
  addrelation(p, 1, 2, lagkind::minimal, lagtype::ss, 7);
  addrelation(p, 1, 2, lagkind::minimal, lagtype::ss, -3); // weaker: no effect
  p.settlenetwork();
  EXPECT_EQ(p.dist(1, 2), 7);
  addrelation(p, 1, 2, lagkind::minimal, lagtype::fs, 4); // 4 + 5 is stronger
  p.settlenetwork();
  EXPECT_EQ(p.dist(1, 2), 9);
}

// File number 2 (duration 4) holds three relations to file number 5
// (duration 3): finish-to-start 2, start-to-finish 1, maximal start-to-start 10.
TEST(Readgpr, TheWorkedExampleInEitherOrder) {
  const char *orders[] = {
      "5 0\n0 1 2 1 3 0\n4 3  5 1 3 2  5 1 2 1  5 2 1 10\n1 0\n1 0\n3 0\n",
      "5 0\n0 1 2 1 3 0\n4 3  5 2 1 10  5 1 2 1  5 1 3 2\n1 0\n1 0\n3 0\n",
  };
  for (const char *text : orders) {
    project p(1000);
    readok(p, text);
    EXPECT_EQ(p.dist(1, 4), 6);   // 2 + 4 beats 1 - 3
    EXPECT_EQ(p.dist(4, 1), -10); // the maximal lag fills the reverse entry
    ASSERT_EQ(p.nrsuc(1), 3);
    EXPECT_EQ(p.suc(1)[0], 4);
    EXPECT_EQ(p.suc(1)[1], 4);
    EXPECT_EQ(p.suc(1)[2], 4);
    EXPECT_EQ(p.nrsuc(4), 0); // the reverse entry lists nothing under the end activity
  }
}

TEST(Readgpr, AMaximalLagAloneFillsOnlyTheReverseEntry) {
  // File number 3 lists 7 with a maximal finish-to-finish lag of 2:
  // dist(6,2) = d_6 - d_2 - L = 5 - 1 - 2.
  project p(1000);
  readok(p, "7 0\n0 1 3 1 1 0\n0 0\n1 1 7 2 4 2\n0 0\n0 0\n0 0\n5 0\n");
  ASSERT_EQ(p.nrsuc(2), 1);
  EXPECT_EQ(p.suc(2)[0], 6);
  EXPECT_EQ(p.dist(6, 2), 2);
  EXPECT_EQ(p.dist(2, 6), nolag);
}

TEST(Readgpr, KindsAndTypesOutsideTheTableListTheSuccessorOnly) {
  struct row {
    int kind, type;
  };
  const row rows[] = {{3, 1}, {0, 1}, {-1, 3}, {1, 0}, {1, 5}, {2, 0}, {2, 5}};
  for (const row &r : rows) {
    std::string text = "3 0\n0 1 2 1 1 0\n4 1 3 " + std::to_string(r.kind) + " " +
                       std::to_string(r.type) + " 6\n0 0\n";
    project p(1000);
    readok(p, text);
    ASSERT_EQ(p.nrsuc(1), 1) << r.kind << "/" << r.type;
    EXPECT_EQ(p.suc(1)[0], 2) << r.kind << "/" << r.type;
    EXPECT_EQ(p.dist(1, 2), nolag) << r.kind << "/" << r.type;
    EXPECT_EQ(p.dist(2, 1), nolag) << r.kind << "/" << r.type;
    EXPECT_EQ(p.dist(0, 1), 0) << r.kind << "/" << r.type;
  }
}

TEST(Readgpr, LineLayoutAndResourceValuesDoNotChangeWhatIsRead) {
  // File number 2 (duration 2) lists 3 twice, start-to-start 1 and
  // finish-to-finish -1 (-1 - 5 + 2 = -4, the weaker), and 4 finish-to-start 0;
  // file number 3 (duration 5) lists 2 start-to-finish -4 (-4 - 2) and 4.
  const std::string plain = "4 0\n"
                            "0 1 2 1 3 0\n"
                            "2 3 3 1 1 1 4 1 3 0 3 1 4 -1\n"
                            "5 2 2 1 2 -4 4 1 3 0\n"
                            "0 0\n";
  std::string perline = plain, oneline = plain;
  for (char &c : perline)
    if (c == ' ') c = '\n';
  for (char &c : oneline)
    if (c == '\n') c = ' ';
  oneline.pop_back(); // and no line end at the end
  const std::string layouts[] = {
      plain,
      perline,
      oneline,
      "  4\t0\r\n\r\n0 1 2\n1 3 0 2 3\n\n3 1 1\t1 4 1 3 0 3 1 4\n-1 5 2 2 1 2\n-4 4 1 3 0 0\n0\n",
      "\xEF\xBB\xBF" + plain, // a UTF-8 byte-order mark in front
      "4\f0\v0 1 2 1 3 0\t2 3 3 1 1 1 4 1 3 0 3 1 4 -1\r5 2 2 1 2 -4 4 1 3 0\v0 0",
      // two resource types: two project values, then two after each duration
      "4 2 17 18\n"
      "0 0 0 1 2 1 3 0\n"
      "2 3 4 3 3 1 1 1 4 1 3 0 3 1 4 -1\n"
      "5 9 9 2 2 1 2 -4 4 1 3 0\n"
      "0 0 0 0\n",
  };
  const int dur[4] = {0, 2, 5, 0};
  const std::vector<int> suc[4] = {{1}, {2, 3, 2}, {1, 3}, {}};
  const int x = nolag;
  const int dist[4][4] = {{0, 0, x, x}, {x, 0, 1, 2}, {x, -6, 0, 5}, {x, x, x, 0}};
  for (const std::string &text : layouts) {
    project p(1000);
    readok(p, text);
    EXPECT_EQ(p.nract, 4) << text;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.dur[i], dur[i]) << text;
      EXPECT_EQ(std::vector<int>(p.suc(i), p.suc(i) + p.nrsuc(i)), suc[i]) << text;
      for (int j = 0; j < 4; ++j) EXPECT_EQ(p.dist(i, j), dist[i][j]) << i << "," << j << text;
    }
  }
}

TEST(Readgpr, AThousandActivitiesAreHeldWhole) {
  project p(1000);
  readok(p, chain(1000));
  EXPECT_EQ(p.nract, 1000);
  EXPECT_EQ(p.dur[998], 1);
  EXPECT_EQ(p.dur[999], 0);
  ASSERT_EQ(p.nrsuc(998), 1);
  EXPECT_EQ(p.suc(998)[0], 999);
  EXPECT_EQ(p.dist(998, 999), 1);
  EXPECT_EQ(p.nrsuc(999), 0);
}

// One reader serves a run: after a large file, a short one is read as
// itself (nothing of the earlier text shows through), and a fault deep in a
// large file is named on its own line.
TEST(Readgpr, OneReaderForLargeAndSmallFiles) {
  auto in = std::make_unique<numberreader>();
  project p(1000);
  diagnosis d;
  const std::string large = chain(1000); // 1001 lines
  in->openmemory(large.data(), large.size());
  ASSERT_TRUE(readgpr(p, *in, d)) << d.reason;
  const std::string small = "3 0\n0 1 2 1 1 0\n2 1 3";
  in->openmemory(small.data(), small.size());
  EXPECT_FALSE(readgpr(p, *in, d));
  EXPECT_STREQ(d.reason, "line 3: the file ends before the last record");
  std::string broken = large;
  broken[broken.rfind("0\n", broken.size() - 5)] = '?'; // the last lag, on line 1000
  in->openmemory(broken.data(), broken.size());
  EXPECT_FALSE(readgpr(p, *in, d));
  EXPECT_STREQ(d.reason, "line 1000: unexpected \"?\" where a whole number is expected");
}

TEST(Readgpr, OneActivityTooManyChangesOnlyTheCounts) {
  project p(1000);
  readok(p, "3 2 1 1\n0 0 0 1 2 1 3 0\n4 1 1 1 3 1 3 0\n0 0 0 0\n");
  diagnosis d;
  EXPECT_FALSE(readtext(p, chain(1001), d));
  EXPECT_EQ(d.kind, failure::toomany);
  EXPECT_EQ(p.nract, 1001);
  EXPECT_EQ(p.nrres, 0);
  // the previous instance is still there
  EXPECT_EQ(p.dur[1], 4);
  EXPECT_EQ(p.dur[2], 0);
  EXPECT_EQ(p.nrsuc(1), 1);
  EXPECT_EQ(p.dist(1, 2), 4);
  EXPECT_EQ(p.dist(0, 1), 0);
}

TEST(Readgpr, EveryInstanceStartsFromAFreshLagMatrix) {
  project p(1000);
  readok(p, chain(1000));
  readok(p, "5 0\n0 1 2 1 1 0\n1 1 5 1 1 7\n0 0\n0 0\n0 0\n");
  readok(p, "3 0\n0 1 2 1 3 0\n4 1 3 1 3 0\n0 0\n");
  EXPECT_EQ(p.dist(1, 2), 4);
  EXPECT_EQ(p.dist(1, 4), nolag); // from the five-activity instance
  EXPECT_EQ(p.dist(4, 4), 0);
  EXPECT_EQ(p.dist(997, 998), nolag); // from the chain
  EXPECT_EQ(p.dist(998, 999), nolag);
  EXPECT_EQ(p.dist(999, 999), 0);
}

// ---------------------------------------------------------------- earliest starts

// readinstance: the file D1.gpr of the working directory, its cash flows, the
// earliest starts and the deadline from the lags as read, then the normalised lags.
TEST(Readinstance, EarliestStartsAndDeadline) {
  // An end activity whose earliest start does not come from activity 1 keeps
  // a value drawn from the start mark -999, and the deadline counts from it;
  // a note on standard error says why.
  struct row {
    const char *what, *file;
    std::vector<int> st;
    int deadline;
    const char *note; // after "D1.gpr: note: "; nullptr: none
  };
  const row rows[] = {
      {"chain, finish-to-start 0, dur[1] = 5",
       "3 0\n0 1 2 1 3 0\n5 1 3 1 3 0\n0 0\n",
       {0, 0, 5},
       8,
       nullptr},
      {"end activity that nothing reaches",
       "3 0\n0 1 2 1 3 0\n5 0\n0 0\n",
       {0, 0, -999},
       3 - 999,
       "the deadline counts from a start mark, as the end activity has no earliest start as read: "
       "it is not reached from activity 1 by a chain of lags"},
      {"a listed pair with only a maximal lag keeps nolag in the listed direction",
       "3 0\n0 1 2 2 1 4\n5 1 3 1 3 0\n0 0\n",
       {0, -999, -999 + 5},
       -999 + 5 + 3,
       "the deadline counts from a start mark, as the end activity has no earliest start as read: "
       "it comes through activity 2, which is not reached from activity 1 by a chain of lags"},
      {"the largest over all chains wins, listed twice or not",
       "4 0\n0 2 2 1 3 0 3 1 3 0\n2 2 3 1 3 1 3 1 1 -2\n4 1 4 1 3 0\n0 0\n",
       {0, 0, 3, 7},
       10,
       nullptr},
  };
  for (const row &r : rows) {
    workingdir here;
    writefile(here.path / "D1.gpr", r.file);
    run rn;
    rn.prob = 1;
    rn.pctneg = 50;
    rn.dlextra = 3;
    rn.infofile = std::tmpfile();
    rn.outfile = std::tmpfile();
    project p(1000);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = readinstance(rn, p);
    std::string console = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1) << r.what;
    EXPECT_EQ(console, "\n       D1") << r.what;
    EXPECT_EQ(err, r.note != nullptr ? std::string("D1.gpr: note: ") + r.note + "\n" : "")
        << r.what;
    EXPECT_EQ(std::vector<int>(p.st.begin(), p.st.begin() + p.nract), r.st) << r.what;
    EXPECT_EQ(p.deadline, r.deadline) << r.what;
    std::fclose(rn.infofile);
    std::fclose(rn.outfile);
  }
}

TEST(Readinstance, TheDeadlineIsTakenBeforeTheLagsAreRaised) {
  workingdir here;
  writefile(here.path / "D1.gpr", "3 0\n0 1 2 1 3 0\n5 1 3 1 1 0\n0 0\n");
  run rn;
  rn.prob = 1;
  rn.dlextra = 3;
  project p(1000);
  testing::internal::CaptureStdout();
  ASSERT_EQ(readinstance(rn, p), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.st[2], 0);
  EXPECT_EQ(p.deadline, 3);
  EXPECT_EQ(p.dist(1, 2), 5); // raised to the duration only afterwards
}

TEST(Normlags, RaisesRowZeroAndTheEndColumnOnly) {
  project p(1000);
  p.nract = 4;
  p.dur[0] = 2;
  p.dur[1] = 3;
  p.dur[2] = 1;
  p.dur[3] = 0;
  // Every pair below is listed; (0,3) and (3,0) carry no lag, (0,0) the diagonal's 0.
  p.startnetwork();
  const int lags[][3] = {{0, 1, -5}, {0, 2, 7}, {1, 3, 1}, {2, 3, 4}, {1, 2, -8}};
  for (const auto &l : lags) {
    p.addarc(l[0], l[1]);
    p.addlag(l[0], l[1], l[2]);
  }
  p.addarc(0, 3);
  p.addarc(3, 0);
  p.addarc(0, 0);
  p.settlenetwork();
  normlags(p);
  EXPECT_EQ(p.dist(0, 1), 0);  // raised
  EXPECT_EQ(p.dist(0, 2), 7);  // already at least 0
  EXPECT_EQ(p.dist(0, 3), 2);  // nolag, raised to 0, then to dur[0]
  EXPECT_EQ(p.dist(1, 3), 3);  // raised to dur[1]
  EXPECT_EQ(p.dist(2, 3), 4);  // already at least dur[2]
  EXPECT_EQ(p.dist(1, 2), -8); // neither row 0 nor the end column
  EXPECT_EQ(p.dist(3, 0), nolag);
  EXPECT_EQ(p.dist(0, 0), 0);
}
