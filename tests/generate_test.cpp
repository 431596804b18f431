// quorrel-tool generate, run as a program: its files read back, solve with a
// certificate of optimality, and have the shape that the options asked for.
// Also the bundled examples, which examples/make.sh makes with the generator.
#include <gtest/gtest.h>


#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "instance/earlystarts.h"
#include "instance/numberreader.h"
#include "search/certificate.h"
#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"

using namespace quorrel;

namespace fs = std::filesystem;

namespace {

// Runs quorrel-tool with `args`; the exit status, with standard output in `out`.
int tool(const std::string &args, std::string *out = nullptr) {
  outcome r = runtool(".", args);
  if (out != nullptr) *out = r.out;
  return r.status;
}

std::string gprname(int number) {
  char name[24];
  std::snprintf(name, sizeof name, "D%d.gpr", number);
  return name;
}

// A relation as the file holds it, with indices from 0.
struct relation {
  int from, to, kind, type, value;
};

std::vector<relation> relations(const std::string &path) {
  numberreader in;
  std::vector<relation> rel;
  int nract = 0, nrres = 0, v = 0;
  if (!in.openfile(path.c_str()) || in.next(nract) != numberreader::ok ||
      in.next(nrres) != numberreader::ok)
    return rel;
  for (int k = 0; k < nrres; ++k) in.next(v);
  for (int i = 0; i < nract; ++i) {
    int m = 0;
    for (int k = 0; k <= nrres; ++k) in.next(v);
    in.next(m);
    for (int k = 0; k < m; ++k) {
      relation r{i, 0, 0, 0, 0};
      in.next(r.to);
      in.next(r.kind);
      in.next(r.type);
      in.next(r.value);
      --r.to;
      rel.push_back(r);
    }
  }
  in.close();
  return rel;
}

bool readgenerated(project &p, const std::string &path, std::string &why) {
  diagnosis d;
  projectinfo info;
  if (readany(path, p, info, d)) return true;
  why = path + ": " + d.reason;
  return false;
}

// Reads the file, draws the cash flows as the program does (pctneg 50), puts
// the deadline `offset` after the earliest end, solves at interest 0.01 and
// certifies the schedule. An empty string when all went well.
std::string solvefile(project &p, searchstate &s, const std::string &path, int offset) {
  std::string why;
  if (!readgenerated(p, path, why)) return why;
  diagnosis d;
  if (!prepareasprogram(p, 50, offset, d)) return d.reason;
  s.fitarcs(p.nrarcs());
  if (!solve(p, s, 0.01, d)) return d.reason;
  char because[200];
  if (!certify(p, s, 0.01, because, sizeof because)) return because;
  return "";
}

// Longest paths over the listed arcs of the tables, from `from` (forward) or
// into `from` (backward); LLONG_MIN where no path leads.
std::vector<long long> longest(const project &p, int from, bool backward) {
  std::vector<std::vector<std::pair<int, int>>> adj(p.nract);
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int j = p.suc(i)[k];
      if (backward) adj[j].push_back({i, p.dist(i, j)});
      else adj[i].push_back({j, p.dist(i, j)});
    }
  std::vector<long long> len(p.nract, LLONG_MIN);
  std::vector<char> queued(p.nract, 0);
  std::deque<int> q{from};
  len[from] = 0;
  while (!q.empty()) {
    int a = q.front();
    q.pop_front();
    queued[a] = 0;
    for (auto [b, w] : adj[a])
      if (len[a] + w > len[b]) {
        len[b] = len[a] + w;
        if (!queued[b]) {
          queued[b] = 1;
          q.push_back(b);
        }
      }
  }
  return len;
}

struct generated {
  const char *name;
  const char *options; // after "generate --out DIR"
  int count, nract;
  double arcs;          // asked arcs per real activity; 0: not asked or not reachable
  double orderstrength; // asked order strength; 0: not asked
  double maxlags;       // asked share of maximal lags
};

void PrintTo(const generated &c, std::ostream *os) { *os << c.name << ": " << c.options; }

class Generated : public testing::TestWithParam<generated> {};

// Every file: read back, connected, tied to the dummies so that nothing starts
// before the start or finishes after the end, solvable with a certificate at
// deadline offsets 0 and 10; maximal lags listed both ways and never below the
// path they bound; the density and the share of maximal lags as asked.
TEST_P(Generated, SolvesWithTheShapeAsked) {
  const generated &c = GetParam();
  tempdir dir;
  ASSERT_EQ(tool("generate --out \"" + dir.path.string() + "\" --count " + std::to_string(c.count) +
                 " " + c.options),
            0);
  const int capacity = std::max(1000, c.nract);
  auto p = std::make_unique<project>(capacity);
  auto s = std::make_unique<searchstate>(capacity);
  int bounds = 0, tightbounds = 0;
  for (int k = 1; k <= c.count; ++k) {
    std::string path = dir / gprname(k);
    SCOPED_TRACE(path);
    std::string why;
    ASSERT_TRUE(readgenerated(*p, path, why)) << why;
    ASSERT_EQ(p->nract, c.nract);
    const int n = p->nract - 2, end = p->nract - 1;

    // Connected: everything reached from the start and reaching the end.
    std::vector<long long> fromstart = longest(*p, 0, false);
    std::vector<long long> toend = longest(*p, end, true);
    for (int a = 0; a <= end; ++a) {
      ASSERT_NE(fromstart[a], LLONG_MIN) << "activity " << a + 1 << " is not reached";
      ASSERT_NE(toend[a], LLONG_MIN) << "activity " << a + 1 << " does not reach the end";
      EXPECT_GE(fromstart[a], 0) << "activity " << a + 1 << " may start before the start";
      if (a < end) {
        EXPECT_GE(toend[a], p->dur[a]) << "activity " << a + 1 << " may end late";
      }
    }

    // Maximal lags: listed both ways, and at least the longest path bounded.
    std::vector<relation> rel = relations(path);
    std::vector<std::pair<int, int>> forward;
    for (const relation &r : rel) {
      if (r.kind == 1 && r.from > 0 && r.to < end && r.from < r.to)
        forward.push_back({r.from, r.to});
      if (r.kind != 2) continue;
      const int *list = p->suc(r.to);
      ASSERT_TRUE(std::find(list, list + p->nrsuc(r.to), r.from) != list + p->nrsuc(r.to))
          << "the maximal lag " << r.from + 1 << " -> " << r.to + 1 << " is not listed back";
      std::vector<long long> longestpath = longest(*p, r.from, false);
      long long slack = -static_cast<long long>(p->dist(r.to, r.from)) - longestpath[r.to];
      EXPECT_GE(slack, 0);
      ++bounds;
      tightbounds += slack == 0;
    }
    std::sort(forward.begin(), forward.end());
    forward.erase(std::unique(forward.begin(), forward.end()), forward.end());
    int nrmax = static_cast<int>(
        std::count_if(rel.begin(), rel.end(), [](const relation &r) { return r.kind == 2; }));
    if (c.arcs > 0) {
      EXPECT_NEAR(static_cast<double>(forward.size()) / n, c.arcs, 0.02);
    }
    if (!forward.empty()) {
      EXPECT_NEAR(static_cast<double>(nrmax) / static_cast<double>(forward.size()), c.maxlags,
                  0.5 / static_cast<double>(forward.size()) + 1e-9);
    }
    if (c.orderstrength > 0) {
      std::vector<std::vector<char>> reach(p->nract, std::vector<char>(p->nract, 0));
      for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        auto [u, v] = *it;
        reach[u][v] = 1;
        for (int w = v + 1; w < end; ++w) reach[u][w] |= reach[v][w];
      }
      long long pairs = 0;
      for (int u = 1; u < end; ++u)
        for (int w = u + 1; w < end; ++w) pairs += reach[u][w];
      double os = static_cast<double>(pairs) / (static_cast<double>(n) * (n - 1) / 2);
      EXPECT_GE(os, c.orderstrength);
      EXPECT_LT(os, c.orderstrength + 0.05);
    }

    for (int offset : {0, 10}) EXPECT_EQ(solvefile(*p, *s, path, offset), "") << offset;
  }
  if (c.maxlags > 0) {
    EXPECT_GT(tightbounds, 0) << "no maximal lag equals the path it bounds";
    EXPECT_LT(tightbounds, bounds) << "every maximal lag equals the path it bounds";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Generated,
    testing::Values(
        generated{"one_real_activity", "--activities 3", 3, 3, 0, 0, 0},
        generated{"small_all_types", "--activities 12 --maxlags 0.3 --lags -5,10", 20, 12, 0, 0,
                  0.3},
        generated{"finish_to_start_only", "--activities 60 --arcs 2 --types 0,0,1,0", 10, 60, 2, 0,
                  0},
        generated{"dense_with_resources",
                  "--activities 120 --arcs 3 --maxlags 0.5 --parallel 0.2 --resources 2", 5, 120, 3,
                  0, 0.5},
        // SS and SF lags of negative values against long durations: many
        // activities need the ties to the dummies.
        generated{"negative_start_lags",
                  "--activities 40 --types 1,1,0,0 --lags -10,0 --durations 1,30 --maxlags 0.3", 10,
                  40, 1.5, 0, 0.3},
        generated{"order_strength", "--activities 150 --order-strength 0.5 --maxlags 0.2", 5, 150,
                  0, 0.5, 0.2},
        generated{"program_capacity",
                  "--activities 1000 --order-strength 0.3 --maxlags 0.2 --durations 0,20", 2, 1000,
                  0, 0.3, 0.2},
        generated{"beyond_capacity", "--activities 1200 --arcs 2 --maxlags 0.1", 1, 1200, 2, 0,
                  0.1}),
    [](const testing::TestParamInfo<generated> &i) { return std::string(i.param.name); });

TEST(Generate, SameSeedSameBytesAndEachNumberItsOwnStream) {
  tempdir a, b, c, d;
  const std::string opts = " --activities 40 --maxlags 0.3 --resources 1 --parallel 0.3";
  ASSERT_EQ(tool("generate --out \"" + a.path.string() + "\" --count 5 --seed 9" + opts), 0);
  ASSERT_EQ(tool("generate --out \"" + b.path.string() + "\" --count 5 --seed 9" + opts), 0);
  ASSERT_EQ(tool("generate --out \"" + c.path.string() + "\" --first 4 --count 1 --seed 9" + opts),
            0);
  ASSERT_EQ(tool("generate --out \"" + d.path.string() + "\" --count 5 --seed 10" + opts), 0);
  for (int k = 1; k <= 5; ++k) {
    std::string name = gprname(k);
    ASSERT_FALSE(readfile(a / name).empty());
    EXPECT_EQ(readfile(a / name), readfile(b / name)) << name;
    EXPECT_NE(readfile(a / name), readfile(d / name)) << name;
    if (k > 1) {
      EXPECT_NE(readfile(a / name), readfile(a / "D1.gpr")) << name;
    }
  }
  EXPECT_EQ(readfile(c / "D4.gpr"), readfile(a / "D4.gpr"));
}

// Known answers: the bytes of these sets, as the generator that kept the whole
// table of which activity reaches which wrote them, hashed (FNV-1a, 64 bits)
// over the files in the order of their numbers. A cheaper search for the same
// arcs and paths must give every byte again.
TEST(Generate, KnownAnswers) {
  struct {
    const char *options;
    int first, count;
    unsigned long long hash;
  } cases[] = {
      {"--activities 3", 1, 3, 0x963b0e8be399b669ull},
      {"--activities 5 --seed 4", 1, 20, 0x9bc964b795f96e07ull},
      {"--activities 12 --maxlags 0.3 --lags -5,10", 1, 20, 0x63a84aab848c04a1ull},
      {"--activities 40 --types 1,1,0,0 --lags -10,0 --durations 1,30 --maxlags 1", 1, 10,
       0x75f33a69d7b7badcull},
      {"--activities 60 --arcs 0", 1, 10, 0xb3d902f538dd08e4ull},
      {"--activities 100 --arcs 12 --seed 7", 1, 10, 0xcbc27b80a948d598ull},
      {"--activities 150 --order-strength 1 --seed 3", 1, 5, 0x202f58fd02bc0654ull},
      {"--activities 200 --order-strength 0.5 --maxlags 0.2 --parallel 1", 1, 5,
       0xfb083bc815cc11a6ull},
      {"--activities 300 --arcs 3 --maxlags 0.5 --parallel 0.2 --resources 2", 1, 4,
       0x7d36a59aabbe9072ull},
      {"--activities 500 --maxlags 1 --lags -10000,10000 --durations 0,10000 --types 1,2,3,4", 1, 3,
       0x2da91200132f33bdull},
      {"--activities 1000 --seed 1000", 9, 2, 0x5d62809bc118718full},
      {"--activities 2000 --arcs 5 --seed 2", 1, 2, 0xb98527f6646b3c02ull},
      {"--activities 2000 --order-strength 0.05 --seed 5", 1, 1, 0x991c78b77373d2f3ull},
      {"--activities 5000 --maxlags 0.2 --seed 2147483647", -3, 1, 0x2d2dea2549e42143ull},
  };
  for (const auto &c : cases) {
    tempdir dir;
    ASSERT_EQ(tool("generate --out \"" + dir.path.string() + "\" --first " +
                   std::to_string(c.first) + " --count " + std::to_string(c.count) + " " +
                   c.options),
              0)
        << c.options;
    unsigned long long h = 0xcbf29ce484222325ull;
    for (int k = c.first; k < c.first + c.count; ++k)
      for (char b : readfile(dir / gprname(k))) {
        h ^= static_cast<unsigned char>(b);
        h *= 0x100000001b3ull;
      }
    EXPECT_EQ(h, c.hash) << c.options;
  }
}

TEST(Generate, CommandLine) {
  struct {
    const char *args;
    int status;
  } cases[] = {
      {"generate", 2},                        // --activities missing
      {"generate --activities 2", 2},         // no real activity
      {"generate --activities 100000001", 2}, // beyond what an int counts safely
      {"generate --activities 10 --arcs 2 --order-strength 0.3", 2},
      {"generate --activities 10 --durations 5,1", 2},
      {"generate --activities 10 --lags 1", 2},
      {"generate --activities 10 --types 0,0,0,0", 2},
      {"generate --activities 10 --maxlags 1.5", 2},
      {"generate --activities 10 --colour red", 2},
      {"generate --activities 10 stray", 2},
      {"generate --activities 10 --out /proc/nowhere", 1},
  };
  for (const auto &c : cases) EXPECT_EQ(tool(c.args), c.status) << c.args;
  std::string help;
  EXPECT_EQ(tool("generate --help", &help), 0);
  EXPECT_EQ(help.rfind("usage: quorrel-tool generate", 0), 0u) << help;
}

// The examples are what examples/make.sh says, and each solves with a
// certificate at the README's answers (pctneg 50, offset 10, interest 0.01).
TEST(Examples, MadeByTheGeneratorAndSolve) {
  const fs::path examples = fs::path(QUORREL_SOURCE_DIR) / "examples";
  tempdir made;
  std::string cmd = "sh \"" + (examples / "make.sh").string() + "\" \"" + QUORREL_TOOL + "\" \"" +
                    made.path.string() + "\" >/dev/null";
  ASSERT_EQ(runcommand(".", cmd).status, 0);
  int generated = 0;
  for (const fs::directory_entry &e : fs::directory_iterator(made.path)) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(readfile(e.path().string()), readfile((examples / name).string())) << name;
    ++generated;
  }
  EXPECT_GE(generated, 20);

  auto p = std::make_unique<project>(1000);
  auto s = std::make_unique<searchstate>(1000);
  for (const fs::directory_entry &e : fs::directory_iterator(examples))
    if (e.path().extension() == ".gpr") {
      EXPECT_EQ(solvefile(*p, *s, e.path().string(), 10), "") << e.path();
    }
}

} // namespace
