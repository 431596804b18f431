// The links of a Gantt chart: each one a relation that is tight in the
// optimal schedule, together the tree that holds every activity where it is;
// the rows and their tooltips named after a project file's activities; no
// links on a large chart.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"
#include "tools/charts/gantt.h"
#include "tools/loadinstance.h"

using namespace quorrel;

namespace {

struct link {
  int from, to;
};

std::vector<link> linksof(const std::string &svg) {
  std::vector<link> out;
  const std::string key = "<path data-from=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    int from = std::stoi(svg.substr(at + key.size()));
    std::size_t to = svg.find("data-to=\"", at) + 9;
    out.push_back({from, std::stoi(svg.substr(to))});
  }
  return out;
}

// Solves `file` and draws its chart with the tree of the final schedule.
std::string chart(const std::string &file, project &p, searchstate &s, int offset) {
  toolparams t;
  t.offset = offset;
  instancesetup u;
  diagnosis d;
  EXPECT_TRUE(loadinstance(file, t, p, u, d)) << d.reason;
  s.fitarcs(p.nrarcs());
  EXPECT_TRUE(solve(p, s, u.interest, d)) << d.reason;
  std::vector<std::pair<int, int>> tree;
  return ganttsvg(solvedchart(file, t, p, s, u, tree));
}

TEST(GanttLinks, AreTightRelationsThatTogetherHoldEveryActivity) {
  tempdir dir;
  project p(200);
  searchstate s(200);
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    testinstances::genparams gp;
    gp.nract = 10 + static_cast<int>(seed) * 12;
    std::string file = dir / (std::string("D") + std::to_string(seed) + ".gpr");
    writefile(file, testinstances::generategpr(gp, seed));
    SCOPED_TRACE(file);
    std::string svg = chart(file, p, s, 30 + static_cast<int>(seed % 4) * 5);
    std::vector<link> links = linksof(svg);
    // A spanning tree has n - 1 arcs; the deadline arc, when it is one of
    // them, is drawn as the deadline line.
    std::vector<int> group(static_cast<std::size_t>(p.nract));
    std::iota(group.begin(), group.end(), 0);
    auto top = [&](int i) {
      while (group[static_cast<std::size_t>(i)] != i) i = group[static_cast<std::size_t>(i)];
      return i;
    };
    for (const link &l : links) {
      bool tight = false;
      for (int k = 0; k < p.nrsuc(l.from); ++k)
        tight = tight ||
                (p.suc(l.from)[k] == l.to && p.st[l.to] == p.st[l.from] + p.lag(l.from)[k]);
      EXPECT_TRUE(tight) << l.from << " -> " << l.to;
      EXPECT_NE(top(l.from), top(l.to)) << "a cycle of links through " << l.from;
      group[static_cast<std::size_t>(top(l.from))] = top(l.to);
    }
    int parts = 0;
    for (int i = 0; i < p.nract; ++i) parts += top(i) == i ? 1 : 0;
    const bool deadlinetight = p.st[p.nract - 1] == p.deadline;
    EXPECT_EQ(static_cast<int>(links.size()), p.nract - (parts == 1 ? 1 : 2));
    EXPECT_TRUE(parts == 1 || (parts == 2 && deadlinetight && top(0) != top(p.nract - 1)));
  }
}

TEST(GanttLinks, RowsAndTooltipsCarryTheProjectFilesNamesAndLargeChartsHaveNoLinks) {
  tempdir dir;
  writefile(dir / "p.json", R"({"activities": [
    {"id": "dig", "duration": 2, "cashflow": -5, "name": "Dig <the> pit"},
    {"id": "pour", "duration": 1, "cashflow": 9}],
    "relations": [{"from": "dig", "to": "pour", "max": 1}]})");
  project p(400);
  searchstate s(400);
  std::string svg = chart(dir / "p.json", p, s, 0);
  // Each row and the tooltip of its bar name the activity alike, the start and
  // end that the reader adds included.
  const char *const rows[] = {"(start)", "Dig &lt;the&gt; pit", "pour", "(end)"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(svg.find(std::string(">") + rows[i] + "</text>"), std::string::npos) << rows[i];
    EXPECT_NE(svg.find("<title>activity " + std::to_string(i) + " (" + rows[i] + "): "),
              std::string::npos)
        << rows[i];
  }
  EXPECT_NE(svg.find("given cash flows"), std::string::npos);

  testinstances::genparams gp;
  gp.nract = 301;
  writefile(dir / "D1.gpr", testinstances::generategpr(gp, 3));
  svg = chart(dir / "D1.gpr", p, s, 10);
  EXPECT_TRUE(linksof(svg).empty());
  EXPECT_NE(svg.find("the tight relations are not drawn above 300 activities"), std::string::npos);
}

} // namespace
