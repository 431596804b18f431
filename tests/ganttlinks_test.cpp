// The links of a Gantt chart: each one a relation that is tight in the
// optimal schedule, together the tree that holds every activity where it is;
// the rows and their tooltips named after a project file's activities; no
// links on a large chart.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/loadinstance.h"
#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"
#include "tools/charts/gantt.h"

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
  // Each row names the activity by its name, else its id; the tooltip of its
  // bar by its id and name; the start and end that the reader adds included.
  const char *const rows[] = {"(start)", "Dig &lt;the&gt; pit", "pour", "(end)"};
  const char *const tips[] = {"(start)", "dig (Dig &lt;the&gt; pit)", "pour", "(end)"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(svg.find(std::string(">") + rows[i] + "</text>"), std::string::npos) << rows[i];
    EXPECT_NE(svg.find(std::string("<title>activity ") + tips[i] + ": "), std::string::npos)
        << tips[i];
  }
  EXPECT_NE(svg.find("given cash flows"), std::string::npos);

  testinstances::genparams gp;
  gp.nract = 301;
  writefile(dir / "D1.gpr", testinstances::generategpr(gp, 3));
  svg = chart(dir / "D1.gpr", p, s, 10);
  EXPECT_TRUE(linksof(svg).empty());
  EXPECT_NE(svg.find("the tight relations are not drawn above 300 activities"), std::string::npos);
}

// The link of the arc from -> to, its attributes and its points.
struct drawnlink {
  std::string attrs;
  std::vector<double> x, y; // the points of its path, "M x y", then V and H steps
};

drawnlink drawn(const std::string &svg, int from, int to) {
  drawnlink l;
  const std::string key = "<path data-from=\"" + std::to_string(from) + "\" data-to=\"" +
                          std::to_string(to) + "\"";
  const std::size_t at = svg.find(key);
  if (at == std::string::npos) return l;
  const std::size_t d = svg.find(" d=\"M", at);
  l.attrs = svg.substr(at + key.size(), d - at - key.size());
  std::istringstream path(svg.substr(d + 5, svg.find('"', d + 5) - d - 5));
  double x = 0, y = 0;
  path >> x >> y;
  l.x.push_back(x);
  l.y.push_back(y);
  for (char step = 0; path >> step;) {
    double v = 0;
    path >> v;
    l.x.push_back(step == 'H' ? v : l.x.back());
    l.y.push_back(step == 'V' ? v : l.y.back());
  }
  return l;
}

// The left and right edge of the bar of activity i.
std::pair<double, double> baredges(const std::string &svg, int i) {
  const std::string key = "<rect class=\"bar ", id = "data-activity=\"" + std::to_string(i) + "\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const std::size_t end = svg.find('>', at);
    if (svg.find(id, at) > end) continue;
    const double left = std::stod(svg.substr(svg.find(" x=\"", at) + 4));
    return {left, left + std::stod(svg.substr(svg.find(" width=\"", at) + 8))};
  }
  ADD_FAILURE() << "no bar of activity " << i;
  return {0, 0};
}

// A maximal lag that holds b no later than a allows is drawn as it reads,
// forward in time: from a's bar to b's start, dashed and ending in a bar; a
// minimal lag ends in an arrow at the start of the activity it holds back.
TEST(GanttLinks, AMaximalLagRunsForwardToTheStartItHoldsBack) {
  tempdir dir;
  // a gains by an early finish, b by a late one; FS at most 1 keeps b close.
  writefile(dir / "p.json", R"({"activities": [{"id": "a", "duration": 2, "cashflow": 100},
                                               {"id": "b", "duration": 1, "cashflow": -100}],
    "relations": [{"from": "a", "to": "b", "type": "FS", "min": 0, "max": 1}]})");
  project p(10);
  searchstate s(10);
  const std::string svg = chart(dir / "p.json", p, s, 10);
  ASSERT_EQ(p.st[1], 0);
  ASSERT_EQ(p.st[2], 3);
  // The tree arc 2 -> 1 (b -> a, lag -3) is the maximal lag.
  const drawnlink max = drawn(svg, 2, 1);
  ASSERT_GE(max.x.size(), 2u) << svg;
  EXPECT_NE(max.attrs.find("class=\"max\""), std::string::npos) << max.attrs;
  EXPECT_NE(max.attrs.find("stroke-dasharray"), std::string::npos) << max.attrs;
  EXPECT_NE(max.attrs.find("marker-end=\"url(#limit)\""), std::string::npos) << max.attrs;
  EXPECT_NEAR(max.x.front(), baredges(svg, 1).second, 0.011) << "from a's finish";
  EXPECT_NEAR(max.x.back(), baredges(svg, 2).first, 0.011) << "to b's start";
  EXPECT_LT(max.x.front(), max.x.back());
  EXPECT_NE(svg.find("<marker id=\"limit\""), std::string::npos);
  EXPECT_NE(svg.find(">maximal lag</text>"), std::string::npos);

  const drawnlink min = drawn(svg, 0, 1); // the start holds a at 0
  ASSERT_GE(min.x.size(), 2u) << svg;
  EXPECT_EQ(min.attrs, "");
  EXPECT_NEAR(min.x.back(), baredges(svg, 1).first, 0.011);

  // Without a maximal lag in the tree, no mark of one.
  writefile(dir / "q.json", R"({"activities": [{"id": "a", "duration": 2, "cashflow": 100},
                                               {"id": "b", "duration": 1, "cashflow": -100}],
    "relations": [{"from": "a", "to": "b", "type": "FS", "min": 0}]})");
  const std::string plain = chart(dir / "q.json", p, s, 10);
  EXPECT_EQ(plain.find("limit"), std::string::npos);
  EXPECT_EQ(plain.find("maximal lag"), std::string::npos);
}

} // namespace
