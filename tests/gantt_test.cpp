// The Gantt charts of quorrel-tool solve --gantt: well-formed XML, one bar per
// activity at its start and finish on one linear time axis, the earliest-start
// outlines and the deadline on the same axis, labels that thin out on large
// charts, and one chart per solved instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "instance/earlystarts.h"
#include "instance/readgpr.h"
#include "testfiles.h"
#include "testinstances.h"
#include "tools/charts/gantt.h"

using namespace quorrel;

namespace {

namespace fs = std::filesystem;

// A well-formedness checker that keeps the element tree: one root, matching
// end tags, quoted and unique attributes, known entities, no stray markup.
struct element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::vector<element> children;
  std::string text; // the character data directly inside, entities resolved

  std::string attr(const std::string &a) const {
    auto it = attrs.find(a);
    return it == attrs.end() ? "" : it->second;
  }
  double number(const std::string &a) const { return std::strtod(attr(a).c_str(), nullptr); }
  bool hasclass(const std::string &c) const {
    std::istringstream words(attr("class"));
    std::string w;
    while (words >> w)
      if (w == c) return true;
    return false;
  }
  // Every element below this one (in document order) that has class `c`.
  void collect(const std::string &c, std::vector<const element *> &out) const {
    for (const element &e : children) {
      if (e.hasclass(c)) out.push_back(&e);
      e.collect(c, out);
    }
  }
};

struct xmlparser {
  const std::string &s;
  std::size_t k = 0;
  std::string error;

  bool fail(const std::string &why) {
    if (error.empty()) error = why + " at byte " + std::to_string(k);
    return false;
  }
  bool starts(const char *t) const { return s.compare(k, std::strlen(t), t) == 0; }
  void space() {
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
  }
  std::string name() {
    std::size_t from = k;
    while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '-' ||
                            s[k] == '_' || s[k] == ':' || s[k] == '.'))
      ++k;
    return s.substr(from, k - from);
  }
  bool skipmisc() { // comments and processing instructions
    for (;;) {
      space();
      if (starts("<?")) {
        std::size_t e = s.find("?>", k);
        if (e == std::string::npos) return fail("unterminated <?");
        k = e + 2;
      } else if (starts("<!--")) {
        std::size_t e = s.find("-->", k);
        if (e == std::string::npos) return fail("unterminated comment");
        k = e + 3;
      } else {
        return true;
      }
    }
  }
  bool chardata(std::string &out, char stop) {
    while (k < s.size() && s[k] != stop && s[k] != '<') {
      if (s[k] == '&') {
        std::size_t e = s.find(';', k);
        if (e == std::string::npos) return fail("unterminated entity");
        std::string ent = s.substr(k + 1, e - k - 1);
        static const std::map<std::string, char> known = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        if (known.count(ent)) out += known.at(ent);
        else if (ent.size() > 1 && ent[0] == '#') out += '?';
        else return fail("unknown entity &" + ent + ";");
        k = e + 1;
      } else {
        out += s[k++];
      }
    }
    return true;
  }
  bool parse(element &e) {
    if (!starts("<")) return fail("expected an element");
    ++k;
    e.name = name();
    if (e.name.empty()) return fail("element without a name");
    for (;;) {
      std::size_t before = k;
      space();
      if (starts("/>")) {
        k += 2;
        return true;
      }
      if (starts(">")) {
        ++k;
        break;
      }
      if (k == before) return fail("attributes must be separated by white space");
      std::string a = name();
      if (a.empty() || !starts("=")) return fail("malformed attribute in <" + e.name + ">");
      ++k;
      if (!starts("\"")) return fail("unquoted attribute " + a);
      ++k;
      std::string v;
      if (!chardata(v, '"') || !starts("\"")) return fail("malformed value of " + a);
      ++k;
      if (!e.attrs.emplace(a, v).second) return fail("attribute " + a + " given twice");
    }
    for (;;) {
      if (!chardata(e.text, '<')) return false;
      if (k >= s.size()) return fail("<" + e.name + "> is not closed");
      if (starts("</")) {
        k += 2;
        if (name() != e.name) return fail("</...> does not match <" + e.name + ">");
        space();
        if (!starts(">")) return fail("malformed end tag");
        ++k;
        return true;
      }
      if (starts("<!--") || starts("<?")) {
        if (!skipmisc()) return false;
        continue;
      }
      e.children.emplace_back();
      if (!parse(e.children.back())) return false;
    }
  }
};

element parsexml(const std::string &text) {
  xmlparser p{text, 0, {}};
  element root;
  bool ok = p.skipmisc() && p.parse(root) && p.skipmisc();
  if (ok && p.k != text.size()) ok = p.fail("text after the root element");
  EXPECT_TRUE(ok) << p.error;
  return root;
}

// A random network with every lag type and maximal lags that limit delays,
// some activities of no duration among them.
std::string network(unsigned seed, int nract) {
  testinstances::genparams g;
  g.nract = nract;
  g.maxdur = 7;
  g.zerodurpct = 15;
  return testinstances::generategpr(g, seed);
}

// The schedule the tool reports, from its csv (one row per activity; no field
// of it is quoted).
struct scheduled {
  int duration, cashflow, start, finish;
};

struct solution {
  std::string npv;
  int deadline = 0;
  std::vector<scheduled> rows;
};

std::map<std::string, solution> readschedules(const std::string &csv) {
  std::map<std::string, solution> out;
  std::istringstream lines(csv);
  std::string line;
  auto split = [](const std::string &l) {
    std::vector<std::string> f;
    std::istringstream fields(l);
    std::string x;
    while (std::getline(fields, x, ',')) f.push_back(x);
    if (!l.empty() && l.back() == ',') f.push_back("");
    return f;
  };
  std::getline(lines, line);
  const std::vector<std::string> head = split(line);
  auto column = [&](const char *name) {
    std::size_t k = std::find(head.begin(), head.end(), name) - head.begin();
    EXPECT_LT(k, head.size()) << name;
    return k;
  };
  const std::size_t file = column("file"), status = column("status"), npv = column("npv"),
                    deadline = column("deadline"), duration = column("duration"),
                    cashflow = column("cashflow"), start = column("start"),
                    finish = column("finish");
  while (std::getline(lines, line)) {
    std::vector<std::string> f = split(line);
    if (f.size() != head.size() || f[status] != "optimal") continue;
    solution &s = out[f[file]];
    s.npv = f[npv];
    s.deadline = std::stoi(f[deadline]);
    s.rows.push_back({std::stoi(f[duration]), std::stoi(f[cashflow]), std::stoi(f[start]),
                      std::stoi(f[finish])});
  }
  return out;
}

// Where the outlines belong: the earliest starts once the lags are
// normalised, the schedule the search starts from and only ever delays.
std::vector<int> earliest(const fs::path &file) {
  project p(1000);
  numberreader in;
  diagnosis d;
  EXPECT_TRUE(in.openfile(file.c_str()) && readgpr(p, in, d)) << d.reason;
  normlags(p);
  std::fill(p.st.begin(), p.st.end(), nostart);
  p.st[0] = 0;
  EXPECT_TRUE(relaxstarts(p, d)) << d.reason;
  return std::vector<int>(p.st.begin(), p.st.begin() + p.nract);
}

TEST(Gantt, BarsOutlinesAndDeadlineSitOnOneTimeAxis) {
  tempdir dir;
  writefile(dir.path / "D2.gpr", "6 1 7\n"
                                 "0 0 2  2 1 3 0  3 1 3 0\n"
                                 "3 1 1  4 1 3 0\n"
                                 "4 2 1  5 1 3 0\n"
                                 "2 3 1  6 1 3 0\n"
                                 "5 1 1  6 1 3 0\n"
                                 "0 0 0\n");
  // Activity 2 has no earliest start of the lags as read (its only lag from
  // the start, -5000, lies below the mark of an activity without one); once
  // the lags are normalised, nothing starts before the start.
  writefile(dir.path / "D3.gpr", "3 0\n"
                                 "0 2  2 1 1 -5000  3 1 1 0\n"
                                 "3 1  3 1 3 0\n"
                                 "0 0\n");
  writefile(dir.path / "D10.gpr", network(10, 12));
  writefile(dir.path / "D500.gpr", network(500, 502));
  ASSERT_EQ(runtool(dir.path, "solve --format csv --schedule --deadline-offset 8 --gantt charts "
                              "D2.gpr D3.gpr D10.gpr D500.gpr > schedules.csv")
                .status,
            0);
  std::map<std::string, solution> solved = readschedules(readfile(dir.path / "schedules.csv"));
  ASSERT_EQ(solved.size(), 4u);

  for (const auto &[file, s] : solved) {
    SCOPED_TRACE(file);
    const std::string name = fs::path(file).stem().string();
    const std::string text = readfile(dir.path / "charts" / (name + ".svg"));
    EXPECT_EQ(text.find("-999"), std::string::npos) << "the mark of an activity without a start";
    element svg = parsexml(text);
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.attr("xmlns"), "http://www.w3.org/2000/svg");
    const int n = static_cast<int>(s.rows.size());

    std::vector<const element *> bars, outlines, milestones, deadlines;
    svg.collect("bar", bars);
    svg.collect("earliest", outlines);
    svg.collect("milestone", milestones);
    svg.collect("deadline", deadlines);
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(outlines.size(), static_cast<std::size_t>(n) + 1); // and the legend's

    // The axis: x = x0 + scale * t, fitted to the middles of the bars that lie
    // furthest apart. A bar is drawn at least 2 pixels wide, about its middle.
    std::vector<double> x(n), right(n), middle(n);
    auto midtime = [&](int i) { return (s.rows[i].start + s.rows[i].finish) / 2.0; };
    int first = 0, last = 0;
    for (int i = 0; i < n; ++i) {
      const element &b = *bars[i];
      ASSERT_EQ(b.attr("data-activity"), std::to_string(i)) << "bars in activity order";
      x[i] = b.number("x");
      right[i] = x[i] + b.number("width");
      middle[i] = (x[i] + right[i]) / 2;
      if (midtime(i) < midtime(first)) first = i;
      if (midtime(i) > midtime(last)) last = i;
      if (i > 0) {
        EXPECT_GT(b.number("y"), bars[i - 1]->number("y")) << "rows top down";
      }
      const int cf = s.rows[i].cashflow;
      EXPECT_TRUE(b.hasclass(cf > 0 ? "pos" : cf < 0 ? "neg" : "zero")) << "activity " << i;
    }
    const double scale = (middle[last] - middle[first]) / (midtime(last) - midtime(first));
    const double x0 = middle[first] - scale * midtime(first);
    ASSERT_GT(scale, 0);
    auto at = [&](double t) { return x0 + scale * t; };
    const double tolerance = 0.011; // coordinates are written to two decimals

    std::vector<int> est = earliest(dir.path / file);
    int zero = 0;
    for (int i = 0; i < n; ++i) {
      const double width = scale * (s.rows[i].finish - s.rows[i].start);
      EXPECT_NEAR(middle[i], at(midtime(i)), tolerance) << "middle of activity " << i;
      EXPECT_NEAR(right[i] - x[i], std::max(width, 2.0), 2 * tolerance)
          << "width of activity " << i;
      const element &o = *outlines[i + 1];
      EXPECT_EQ(o.attr("data-activity"), std::to_string(i));
      EXPECT_NEAR(o.number("x"), at(est[i]), tolerance) << "earliest start of activity " << i;
      EXPECT_LE(est[i], s.rows[i].start) << "activity " << i;
      EXPECT_NE(bars[i]->children.at(0).text.find(", earliest start " + std::to_string(est[i])),
                std::string::npos)
          << bars[i]->children.at(0).text;
      EXPECT_NEAR(o.number("y"), bars[i]->number("y"), tolerance);
      zero += s.rows[i].duration == 0;
    }
    EXPECT_EQ(milestones.size(), static_cast<std::size_t>(zero));

    const element *deadline = nullptr; // the vertical one; the legend has a short level one
    for (const element *e : deadlines)
      if (e->name == "line" && e->attr("x1") == e->attr("x2")) deadline = e;
    ASSERT_NE(deadline, nullptr);
    EXPECT_NEAR(deadline->number("x1"), at(s.deadline), tolerance);

    char npv[64];
    std::snprintf(npv, sizeof npv, "NPV %.2f", std::strtod(s.npv.c_str(), nullptr));
    bool titled = false;
    for (const element &e : svg.children)
      if (e.name == "text" && e.text.find(file + ": ") == 0 &&
          e.text.find(npv) != std::string::npos)
        titled = true;
    EXPECT_TRUE(titled) << "a title with the path and " << npv;

    // Every row labelled on a small chart; on a large one fewer, still from
    // the first, numbered as in the file.
    std::vector<const element *> labels;
    svg.collect("label", labels);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front()->text, "1");
    if (n <= 50) {
      EXPECT_EQ(labels.size(), static_cast<std::size_t>(n));
    } else {
      EXPECT_LT(labels.size(), static_cast<std::size_t>(n) / 4);
      EXPECT_GT(labels.size(), 10u);
    }
    std::vector<const element *> axis;
    svg.collect("timeaxis", axis);
    ASSERT_EQ(axis.size(), 1u);
    int ticklabels = 0;
    for (const element &e : axis[0]->children) ticklabels += e.name == "text";
    EXPECT_GE(ticklabels, 2 * 6) << "at least six times, above and below";
  }
}

// A chart for each solved instance and none for the others; two files of one
// name get two charts, each named after its path, and each csv row names its
// chart; a name that XML must escape still gives a valid chart.
TEST(Gantt, OneChartPerSolvedInstance) {
  tempdir dir;
  fs::create_directories(dir.path / "a");
  fs::create_directories(dir.path / "b");
  writefile(dir.path / "a" / "P&1.gpr", network(1, 8));
  writefile(dir.path / "b" / "P&1.gpr", network(2, 9));
  EXPECT_EQ(runtool(dir.path, "solve --gantt charts --format csv 'a/P&1.gpr' 'b/P&1.gpr' "
                              "missing.gpr ./a/../b/P\\&1.gpr > rows.csv")
                .status,
            1);
  std::set<std::string> charts;
  for (const auto &e : fs::directory_iterator(dir.path / "charts"))
    charts.insert(e.path().filename().string());
  EXPECT_EQ(charts, (std::set<std::string>{"a-P&1.svg", "b-P&1.svg", "b-P&1-2.svg"}));
  const std::string rows = readfile(dir.path / "rows.csv");
  EXPECT_NE(rows.find("\na/P&1.gpr,optimal,"), std::string::npos) << rows;
  EXPECT_NE(rows.find(",charts/a-P&1.svg\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find(",charts/b-P&1.svg\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find(",charts/b-P&1-2.svg\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\nmissing.gpr,not found,"), std::string::npos) << rows;
  for (const std::string &c : charts) {
    element svg = parsexml(readfile(dir.path / "charts" / c));
    std::vector<const element *> bars;
    svg.collect("bar", bars);
    EXPECT_EQ(bars.size(), c == "a-P&1.svg" ? 8u : 9u) << c;
  }
}

// Whether `s` is well-formed UTF-8: every lead byte followed by as many
// continuation bytes as it announces.
bool wellformedutf8(const std::string &s) {
  for (std::size_t k = 0; k < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    const std::size_t more = c < 0x80 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 9;
    if (more == 9 || k + more >= s.size()) return false;
    for (std::size_t j = 1; j <= more; ++j)
      if ((static_cast<unsigned char>(s[k + j]) & 0xc0) != 0x80) return false;
    k += 1 + more;
  }
  return true;
}

// The characters of a UTF-8 text: its bytes but the continuation bytes.
std::size_t characters(const std::string &s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

// A name too long for the row is cut between two characters, never inside
// one, and the bar's tooltip holds it whole; names in letters of two bytes
// take their room by characters, as names in ASCII do.
TEST(Gantt, LongNamesAreCutBetweenCharactersAndWholeInTheTooltip) {
  tempdir dir;
  std::string umlauts;
  for (int k = 0; k < 60; ++k) umlauts += "\xc3\xbc"; // u with diaeresis
  writefile(dir.path / "p.json",
            R"({"activities": [{"id": "a", "duration": 2, "cashflow": 5, "name": ")" + umlauts +
                R"("}, {"id": "b", "duration": 1, "cashflow": 9, "name": "Pour"}],
                "relations": [{"from": "a", "to": "b"}]})");
  ASSERT_EQ(runtool(dir.path, "solve p.json --gantt charts").status, 0);
  const std::string text = readfile(dir.path / "charts" / "p.svg");
  EXPECT_TRUE(wellformedutf8(text));
  element svg = parsexml(text);
  std::vector<const element *> labels, bars;
  svg.collect("label", labels);
  svg.collect("bar", bars);
  ASSERT_EQ(labels.size(), 4u);
  ASSERT_EQ(bars.size(), 4u);
  const std::string cut = labels[1]->text;
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.back(), '~');
  EXPECT_EQ(umlauts.rfind(cut.substr(0, cut.size() - 1), 0), 0u) << cut;
  EXPECT_EQ(labels[2]->text, "Pour");
  EXPECT_NE(bars[1]->children.at(0).text.find("(" + umlauts + ")"), std::string::npos);
  // The room that the labels get is that of an ASCII name of as many letters.
  std::string ascii(60, 'u');
  writefile(dir.path / "q.json",
            R"({"activities": [{"id": "a", "duration": 2, "cashflow": 5, "name": ")" + ascii +
                R"("}, {"id": "b", "duration": 1, "cashflow": 9, "name": "Pour"}],
                "relations": [{"from": "a", "to": "b"}]})");
  ASSERT_EQ(runtool(dir.path, "solve q.json --gantt charts").status, 0);
  std::vector<const element *> asciilabels;
  const element q = parsexml(readfile(dir.path / "charts" / "q.svg"));
  q.collect("label", asciilabels);
  ASSERT_EQ(asciilabels.size(), 4u);
  EXPECT_EQ(asciilabels[1]->attr("x"), labels[1]->attr("x"));
  EXPECT_EQ(characters(asciilabels[1]->text), characters(cut));
}

// A chart of so many activities that rows of the thinnest height would make
// it taller than renderers take (32,767 pixels) thins its rows to stay within
// that, and says so; every bar still lies inside it.
TEST(Gantt, AChartOfVeryManyActivitiesStaysWithinWhatRenderersTake) {
  const int n = 40000;
  std::vector<int> dur(n, 1), st(n);
  std::vector<double> cf(n);
  for (int i = 0; i < n; ++i) {
    st[i] = i / 4;
    cf[i] = i % 3 - 1;
  }
  ganttchart g{.name = "many",
               .npv = 1,
               .params = toolparams{},
               .nract = n,
               .deadline = n / 4 + 1,
               .dur = dur.data(),
               .cf = cf.data(),
               .st = st.data(),
               .earliest = st.data()};
  element svg = parsexml(ganttsvg(g));
  const double height = svg.number("height");
  EXPECT_LE(height, 32767);
  EXPECT_GT(height, 32000);
  std::vector<const element *> bars;
  svg.collect("bar", bars);
  ASSERT_EQ(bars.size(), static_cast<std::size_t>(n));
  EXPECT_LE(bars.back()->number("y") + bars.back()->number("height"), height);
  bool said = false;
  for (const element &e : svg.children)
    said = said || (e.name == "text" &&
                    e.text.find("to keep the chart within 32767 px") != std::string::npos);
  EXPECT_TRUE(said);

  g.nract = 20000; // rows of the thinnest height fit
  EXPECT_EQ(ganttsvg(g).find("to keep the chart within"), std::string::npos);
}

} // namespace
