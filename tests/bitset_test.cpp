// Bit sets of activities: the word count of an instance, the highest-bit
// lookup, the masks and the one walk order that decides ties in the search.
#include <gtest/gtest.h>

#include <vector>

#include "instance/project.h"
#include "search/bitset.h"
#include "search/resetsearch.h"
#include "search/searchstate.h"

using namespace quorrel;

namespace {

// Collects the members in the order setwalk hands them out, so the tests can compare order as well
// as content. A null b walks a alone. The callback returns true each time because false would end
// the walk early.
std::vector<int> walk(const word *a, const word *b, int nrbin) {
  std::vector<int> seen;
  setwalk(a, b, nrbin, [&](int k) {
    seen.push_back(k);
    return true;
  });
  return seen;
}

// The 34 words hold indices 0 to 1087, two words more than 1000 activities need. The vector is not
// grown for a larger member, so keep members below 1088.
std::vector<word> setof(std::initializer_list<int> members) {
  std::vector<word> s(34, 0);
  for (int k : members) setadd(s.data(), k);
  return s;
}

} // namespace

TEST(Resetsearch, WordsPerSetAreActivitiesOver32RoundedUp) {
  struct row {
    int nract, nrbin;
  };
  // The rows sit on both sides of a word boundary: 32 activities fill one word and 33 need a
  // second. 999 and 1000 both give 32, since 31 words end at 992.
  const row rows[] = {{2, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}, {999, 32}, {1000, 32}};
  project p(1000);
  searchstate s(1000);
  s.fitarcs(0);
  for (const row &r : rows) {
    // The same project and state serve all rows, so each reset after the first must replace the
    // count left by the previous size.
    p.nract = r.nract;
    resetsearch(p, s);
    EXPECT_EQ(s.nrbin, r.nrbin) << r.nract << " activities";
  }
}

TEST(Resetsearch, ClearsTheScheduleTheTreeAndTheCounters) {
  project p(1000);
  searchstate s(1000);
  p.nract = 40; // two words
  for (int i = 0; i < p.nract; ++i) p.st[i] = 7 * i;
  // Builds a chain of 39 arcs, 0-1 up to 38-39, so that the reset has a tree to clear.
  for (int i = 1; i < p.nract; ++i) s.addtreearc(i - 1, i);
  s.nriter = 5;
  s.npv = 12.5;
  s.fitarcs(p.nrarcs());

  resetsearch(p, s);

  EXPECT_EQ(s.nriter, 0);
  EXPECT_EQ(s.npv, 0.0);
  for (int i = 0; i < p.nract; ++i) EXPECT_EQ(p.st[i], nostart) << i;
  EXPECT_EQ(s.nrtree, 0);
}

TEST(Highbit, EdgeValues) {
  buildbittables();
  struct row {
    word x;
    int high;
  };
  // Zero is left out because it has no highest bit. 65535 and 65536 straddle the two halves of the
  // word: the latter has only bit 0 of its upper half set, giving 0 + 16.
  const row rows[] = {{1, 0},
                      {2, 1},
                      {3, 1},
                      {32768, 15},
                      {65535, 15},
                      {65536, 16},
                      {65537, 16},
                      {0x7FFFFFFFu, 30},
                      {0x80000000u, 31},
                      {0x80000001u, 31},
                      {0xFFFFFFFFu, 31}};
  for (const row &r : rows) EXPECT_EQ(highbit(r.x), r.high) << r.x;
}

TEST(Highbit, AgreesWithACountOfShiftsForEverySixteenBitValue) {
  buildbittables();
  // An empty value gives 0, just as the value 1 does, so a caller must rule out zero before
  // trusting the result.
  EXPECT_EQ(hibit[0], 0);
  for (word m = 1; m < 65536; ++m) {
    int high = 0;
    for (word v = m; v > 1; v >>= 1) ++high;
    ASSERT_EQ(hibit[m], high) << m;
    ASSERT_EQ(highbit(m << 16), high + 16) << m; // the upper half goes through the same table
  }
}

TEST(Bit, MasksStopAtTheTopBit) {
  buildbittables();
  EXPECT_EQ(bit[0], 1u);
  EXPECT_EQ(bit[31], 0x80000000u);
  EXPECT_EQ(bit[32], 0u);
  EXPECT_EQ(bit[1000], 0u);
}

TEST(Setwalk, VisitsMembersFromTheHighestIndexDown) {
  buildbittables();
  // 31 and 32 are neighbours in different words, and 999 is bit 7 of word 31, the last word
  // walked.
  std::vector<word> s = setof({0, 31, 32, 999});
  EXPECT_EQ(walk(s.data(), nullptr, 32), (std::vector<int>{999, 32, 31, 0}));
}

TEST(Setwalk, OfTwoSetsVisitsOnlyTheirCommonMembers) {
  buildbittables();
  std::vector<word> a = setof({0, 31, 32, 500, 999});
  // 998 and 999 share word 31, so the sets must be intersected bit by bit; sharing a word is not
  // enough.
  std::vector<word> b = setof({1, 31, 500, 998, 999});
  EXPECT_EQ(walk(a.data(), b.data(), 32), (std::vector<int>{999, 500, 31}));
}

TEST(Setwalk, ChangesToTheSetDoNotChangeWhatTheCurrentWordVisits) {
  buildbittables();
  std::vector<word> s = setof({1, 2, 3, 40});
  std::vector<int> seen;
  setwalk(s.data(), nullptr, 2, [&](int k) {
    seen.push_back(k);
    if (k == 3) {
      settoggle(s.data(), 1); // removed while its word is being walked
      setadd(s.data(), 0);    // added while its word is being walked
    }
    return true;
  });
  EXPECT_EQ(seen, (std::vector<int>{40, 3, 2, 1}));
  EXPECT_FALSE(settest(s.data(), 1));
  EXPECT_TRUE(settest(s.data(), 0));
}

TEST(Setwalk, StopsWhenTheVisitSaysSo) {
  buildbittables();
  std::vector<word> s = setof({5, 70, 900});
  std::vector<int> seen;
  // 29 words reach index 927, enough for 900 in word 28. Returning false at 70 still records 70
  // but keeps the walk from reaching 5.
  setwalk(s.data(), nullptr, 29, [&](int k) {
    seen.push_back(k);
    return k != 70;
  });
  EXPECT_EQ(seen, (std::vector<int>{900, 70}));
}

TEST(Sets, WordsBeyondTheInstanceAreNeverLookedAt) {
  // A smaller instance after a larger one: its sets still hold the larger
  // instance's members in the higher words.
  buildbittables();
  std::vector<word> stale = setof({3, 999});
  const int nrbin = 1; // up to 32 activities
  EXPECT_FALSE(setempty(stale.data(), nrbin));
  EXPECT_EQ(walk(stale.data(), nullptr, nrbin), (std::vector<int>{3}));
  setclear(stale.data(), nrbin);
  EXPECT_TRUE(setempty(stale.data(), nrbin));
  EXPECT_TRUE(settest(stale.data(), 999)); // clearing stays within the instance's words too
}

TEST(Sets, ToggleAddsAnAbsentMemberAndRemovesAPresentOne) {
  buildbittables();
  std::vector<word> s = setof({});
  settoggle(s.data(), 33);
  EXPECT_TRUE(settest(s.data(), 33));
  // 33 is 1 * 32 + 1, so it is bit 1 of word 1, which has the value 2.
  EXPECT_EQ(s[1], 2u);
  settoggle(s.data(), 33);
  EXPECT_TRUE(setempty(s.data(), 2));
}
