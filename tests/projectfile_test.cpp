// Project files and given cash flows: a hand-worked project read both ways,
// the best schedule of small random project files by enumeration, and the
// faults that a reader must name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/loadinstance.h"
#include "formats/writeproject.h"
#include "instance/cashflow.h"
#include "search/search.h"
#include "testfiles.h"
#include "testinstances.h"

using namespace quorrel;

namespace {

namespace fs = std::filesystem;

// A small project, worked by hand. Rate 0.1, deadline 8.
//
//   design  2  -100   first
//   build   3  -200   after design (FS)
//   deliver 0  1000   after build (FS)
//   inspect 1   -50   starts 1 to 3 after design starts (SS min 1, max 3)
//   cleanup 2   -80   after deliver (FS)
//
// The chain design, build, deliver brings in more than it costs (1000 at 5
// against 300 before it), so each delay of it loses: design 0, build 2,
// deliver 5. inspect and cleanup only cost, so they go as late as allowed:
// inspect at 3, held by its maximal lag to design; cleanup at 6, finishing
// at the deadline. NPV = -100 e^-0.2 - 200 e^-0.5 + 1000 e^-0.5 - 50 e^-0.4
// - 80 e^-0.8.
const char *const handproject = R"({
  "activities": [
    {"id": "design", "duration": 2, "cashflow": -100},
    {"id": "build", "duration": 3, "cashflow": -200},
    {"id": "deliver", "duration": 0, "cashflow": 1000, "name": "hand over"},
    {"id": "inspect", "duration": 1, "cashflow": -50},
    {"id": "cleanup", "duration": 2, "cashflow": -80}
  ],
  "relations": [
    {"from": "design", "to": "build"},
    {"from": "build", "to": "deliver", "type": "FS", "min": 0},
    {"from": "design", "to": "inspect", "type": "SS", "min": 1, "max": 3},
    {"from": "deliver", "to": "cleanup"}
  ],
  "deadline": 8,
  "interest": 0.1
}
)";

// The same project as an instance file with its dummies (1 and 7), the
// maximal lag as a backward start-to-start lag, and its cash flows apart.
const char *const handgpr = "7 0\n"
                            "0 5  2 1 1 0  3 1 1 0  4 1 1 0  5 1 1 0  6 1 1 0\n"
                            "2 3  3 1 3 0  5 1 1 1  7 1 3 0\n"
                            "3 2  4 1 3 0  7 1 3 0\n"
                            "0 2  6 1 3 0  7 1 3 0\n"
                            "1 2  2 1 1 -3  7 1 3 0\n"
                            "2 1  7 1 3 0\n"
                            "0 0\n";
const char *const handcsv = "activity,cashflow\n2,-100\n3,-200\n4,1000\n5,-50\n6,-80\n";

TEST(ProjectFile, HandWorkedProjectReadsTheSameAsAnInstanceWithGivenCashFlows) {
  tempdir dir;
  writefile(dir.path / "hand.json", handproject);
  writefile(dir.path / "hand.gpr", handgpr);
  writefile(dir.path / "hand.csv", handcsv);
  const double npv = -100 * std::exp(-0.2) - 200 * std::exp(-0.5) + 1000 * std::exp(-0.5) -
                     50 * std::exp(-0.4) - 80 * std::exp(-0.8);
  const std::vector<std::string> starts = {"0", "0", "2", "5", "3", "6", "8"};

  outcome fromjson = runtool(dir.path, "solve hand.json --schedule --format csv --verify");
  outcome fromgpr = runtool(dir.path, "solve hand.gpr --cashflows hand.csv --deadline 8 "
                                      "--interest 0.1 --schedule --format csv --verify");
  for (const outcome *o : {&fromjson, &fromgpr}) {
    EXPECT_EQ(o->status, 0) << o->err;
    std::vector<std::map<std::string, std::string>> rows = csvrows(o->out);
    ASSERT_EQ(rows.size(), starts.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].at("status"), "optimal");
      EXPECT_EQ(rows[i].at("certificate"), "passed");
      EXPECT_NEAR(std::stod(rows[i].at("npv")), npv, 1e-9);
      EXPECT_EQ(rows[i].at("start"), starts[i]) << "activity " << i;
      EXPECT_EQ(rows[i].at("deadline"), "8");
      EXPECT_EQ(rows[i].at("interest"), "0.1");
      EXPECT_EQ(rows[i].at("pctneg"), "given");
      EXPECT_EQ(rows[i].at("cashflowseed"), "given");
    }
  }
  // Both name the same schedule with the same value, to the last bit.
  EXPECT_EQ(csvrows(fromjson.out)[0].at("npv"), csvrows(fromgpr.out)[0].at("npv"));
  EXPECT_EQ(csvrows(fromjson.out)[3].at("activity"), "deliver");
  EXPECT_EQ(csvrows(fromjson.out)[3].at("name"), "hand over");
  // Without the file's deadline the earliest end (7) plus the offset holds:
  // cleanup then ends with it.
  std::string nodeadline = handproject;
  nodeadline.replace(nodeadline.find("\"deadline\": 8,"), 14, "");
  writefile(dir.path / "open.json", nodeadline);
  outcome offset = runtool(dir.path, "solve open.json --deadline-offset 0 --schedule --format csv");
  std::vector<std::map<std::string, std::string>> rows = csvrows(offset.out);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].at("deadline"), "7");
  EXPECT_EQ(rows[0].at("offset"), "0");
  EXPECT_EQ(rows[5].at("start"), "5");
  // An activity of the file may also be the one that carries a cash flow
  // at the start: every given cash flow counts, the dummies' too.
  writefile(dir.path / "first.csv", "1,7\n7,-3.5\n2,-100\n3,-200\n4,1000\n5,-50\n6,-80\n");
  outcome withdummies = runtool(dir.path, "solve hand.gpr --cashflows first.csv --deadline 8 "
                                          "--interest 0.1 --format csv");
  EXPECT_NEAR(std::stod(csvrows(withdummies.out)[0].at("npv")), npv + 7 - 3.5 * std::exp(-0.8),
              1e-9);
}

// A byte-order mark in front of a project file or a cash-flow file changes
// nothing (the first line of that cash-flow file is no header); a FIFO is not
// waited for.
TEST(ProjectFile, ByteOrderMarkAndFifo) {
  tempdir dir;
  const std::string bom = "\xEF\xBB\xBF";
  writefile(dir.path / "hand.json", handproject);
  writefile(dir.path / "bom.json", bom + handproject);
  writefile(dir.path / "hand.gpr", handgpr);
  std::string noheader = handcsv;
  noheader.erase(0, noheader.find('\n') + 1);
  writefile(dir.path / "hand.csv", noheader);
  writefile(dir.path / "bom.csv", bom + noheader);
  outcome plain = runtool(dir.path, "solve hand.json --format csv");
  outcome marked = runtool(dir.path, "solve bom.json --format csv");
  EXPECT_EQ(marked.status, 0) << marked.err;
  ASSERT_EQ(csvrows(marked.out).size(), 1u);
  EXPECT_EQ(csvrows(marked.out)[0].at("npv"), csvrows(plain.out)[0].at("npv"));
  const std::string given = " --deadline 8 --interest 0.1 --format csv";
  plain = runtool(dir.path, "solve hand.gpr --cashflows hand.csv" + given);
  marked = runtool(dir.path, "solve hand.gpr --cashflows bom.csv" + given);
  EXPECT_EQ(marked.status, 0) << marked.err;
  ASSERT_EQ(csvrows(marked.out).size(), 1u);
  EXPECT_EQ(csvrows(marked.out)[0].at("npv"), csvrows(plain.out)[0].at("npv"));

  ASSERT_EQ(mkfifo((dir.path / "fifo.json").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir.path / "fifo.csv").c_str(), 0644), 0);
  outcome json = runtool(dir.path, "solve fifo.json");
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.err.find("fifo.json: not a file or folder"), std::string::npos) << json.err;
  outcome csv = runtool(dir.path, "solve hand.gpr --cashflows fifo.csv");
  EXPECT_EQ(csv.status, 1);
  EXPECT_NE(csv.err.find("the cash-flow file fifo.csv cannot be read"), std::string::npos)
      << csv.err;
}

// A planner's notes: every key that starts with "_", at the top and in an
// activity, a resource or a relation, is passed over, and a relation's type
// may come in any letter case; the file solves as the one without them.
TEST(ProjectFile, CommentKeysAndTypesInAnyLetterCase) {
  tempdir dir;
  std::string noted = handproject;
  auto put = [&](const std::string &after, const std::string &text) {
    noted.insert(noted.find(after) + after.size(), text);
  };
  put("{\n", "  \"_comment\": \"a small job\", \"_version\": 3,\n");
  put("{\"id\": \"build\",", " \"_note\": {\"why\": \"late\"},");
  put("{\"from\": \"design\", \"to\": \"build\"", ", \"_\": 1");
  noted.replace(noted.find("\"FS\""), 4, "\"fs\"");
  noted.replace(noted.find("\"SS\""), 4, "\"Ss\"");
  writefile(dir.path / "hand.json", handproject);
  writefile(dir.path / "noted.json", noted);
  outcome plain = runtool(dir.path, "solve hand.json --schedule --format csv");
  outcome withnotes = runtool(dir.path, "solve noted.json --schedule --format csv");
  ASSERT_EQ(withnotes.status, 0) << withnotes.err << noted;
  EXPECT_EQ(withnotes.err, "");
  const auto a = csvrows(plain.out), b = csvrows(withnotes.out);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k)
    for (const char *field : {"npv", "nriter", "activity", "start"})
      EXPECT_EQ(a[k].at(field), b[k].at(field)) << field;
}

// A cash-flow file that leaves out a real activity is taken, with one note on
// standard error (by solve and by sweep); one that leaves out only the start
// and end dummies, whose cash flows are 0 anyway, gets none.
TEST(ProjectFile, ACashFlowFileThatLeavesOutAnActivityIsNoted) {
  tempdir dir;
  writefile(dir.path / "t.gpr", goodfile);
  writefile(dir.path / "ends.csv", "activity,cashflow\n1,4\n3,-2\n");
  writefile(dir.path / "real.csv", "2,5\n");
  const std::string note = "ends.csv: 2 of 3 activities given; the others have cash flow 0\n";
  for (const char *command : {"solve t.gpr --format csv", "sweep t.gpr --deadline 4:5"}) {
    outcome noted = runtool(dir.path, std::string(command) + " --cashflows ends.csv");
    EXPECT_EQ(noted.status, 0) << noted.err;
    EXPECT_EQ(noted.err, note) << command;
    EXPECT_NE(noted.out.find("optimal"), std::string::npos) << noted.out;
    outcome whole = runtool(dir.path, std::string(command) + " --cashflows real.csv");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "") << command;
  }
}

// check names a project file's activities by their ids. With start and end
// given, nothing is added: y, joined to neither, is not reached, and the end
// lists x, which the program drops. Without them the reader adds both, and
// the count says so.
TEST(ProjectFile, CheckNamesTheActivitiesByTheirIds) {
  tempdir dir;
  writefile(dir.path / "c.json",
            R"({"activities": [{"id": "s", "duration": 0}, {"id": "x", "duration": 1},
                {"id": "y", "duration": 1}, {"id": "e", "duration": 0}],
                "relations": [{"from": "s", "to": "x"}, {"from": "x", "to": "e"},
                              {"from": "e", "to": "x", "type": "SS", "min": -9}],
                "start": "s", "end": "e"})");
  outcome got = runtool(dir.path, "check c.json");
  EXPECT_EQ(got.status, 1);
  for (const char *line :
       {"  activities                      4, the file's start \"s\" and end \"e\" included\n",
        "  relations                       3\n",
        "    minimal lags                  SS 1, SF 0, FS 2, FF 0\n",
        "  successors of the end           1: x (dropped",
        "  not reached from the start      1: y\n",
        "not connected (activity \"y\" is not joined to activity \"s\" by a chain of tight arcs)"})
    EXPECT_NE(got.out.find(line), std::string::npos) << line << "\n" << got.out;

  writefile(dir.path / "d.json", R"({"activities": [{"id": "x", "duration": 1},
                                                    {"id": "y", "duration": 2}]})");
  got = runtool(dir.path, "check d.json");
  EXPECT_EQ(got.status, 0);
  EXPECT_NE(got.out.find("  activities                      4: the file's 2 and an added start "
                         "and end\n"),
            std::string::npos)
      << got.out;
}

// Small random project files without start and end, and their best schedule
// found by enumerating whole start times within 0..deadline, each relation
// checked by the difference of its type. The enumeration knows only the
// file's meaning, not the reader's conversion.
struct fileactivity {
  int dur;
  double cf;
};
struct filerelation {
  int from, to, type; // type 0 SS, 1 SF, 2 FS, 3 FF
  bool hasmin, hasmax;
  int min, max;
};
struct smallproject {
  std::vector<fileactivity> act;
  std::vector<filerelation> rel;
  int deadline;
  double interest;
};

std::string asjson(const smallproject &x) {
  static const char *const types[] = {"SS", "SF", "FS", "FF"};
  std::ostringstream o;
  o.precision(17);
  o << "{\"activities\": [";
  for (std::size_t k = 0; k < x.act.size(); ++k)
    o << (k > 0 ? ", " : "") << "{\"id\": \"a" << k << "\", \"duration\": " << x.act[k].dur
      << ", \"cashflow\": " << x.act[k].cf << "}";
  o << "], \"relations\": [";
  for (std::size_t k = 0; k < x.rel.size(); ++k) {
    const filerelation &r = x.rel[k];
    o << (k > 0 ? ", " : "") << "{\"from\": \"a" << r.from << "\", \"to\": \"a" << r.to
      << "\", \"type\": \"" << types[r.type] << "\"";
    if (r.hasmin) o << ", \"min\": " << r.min;
    if (r.hasmax) o << ", \"max\": " << r.max;
    o << "}";
  }
  o << "], \"deadline\": " << x.deadline << ", \"interest\": " << x.interest << "}\n";
  return o.str();
}

struct enumeration {
  const smallproject &x;
  std::vector<int> st = {};
  bool found = false;
  double best = 0.0;

  // The difference that a relation's type measures, both activities placed.
  int difference(const filerelation &r) const {
    int sf = st[r.from], ff = st[r.from] + x.act[r.from].dur;
    int sto = st[r.to], fto = st[r.to] + x.act[r.to].dur;
    switch (r.type) {
    case 0: return sto - sf;
    case 1: return fto - sf;
    case 2: return sto - ff;
    default: return fto - ff;
    }
  }

  void run(std::size_t k) {
    if (k == x.act.size()) {
      double v = 0.0;
      for (std::size_t i = 0; i < k; ++i)
        v += x.act[i].cf * std::exp(-x.interest * (st[i] + x.act[i].dur));
      if (!found || v > best) best = v;
      found = true;
      return;
    }
    for (int t = 0; t + x.act[k].dur <= x.deadline; ++t) {
      st[k] = t;
      bool holds = true;
      for (const filerelation &r : x.rel) {
        if (static_cast<std::size_t>(std::max(r.from, r.to)) != k) continue;
        int dif = difference(r);
        holds = holds && (!r.hasmin || dif >= r.min) && (!r.hasmax || dif <= r.max);
      }
      if (holds) run(k + 1);
    }
  }
};

TEST(ProjectFile, RandomProjectsSolveToTheirEnumeratedOptimum) {
  testinstances::testrng g(11);
  tempdir dir;
  project p(20);
  searchstate s(20);
  int solved = 0, infeasibles = 0;
  for (int t = 0; t < 300; ++t) {
    smallproject x;
    int n = g.between(1, 5);
    for (int k = 0; k < n; ++k)
      x.act.push_back({g.between(0, 3), g.between(-400, 400) + 0.25 * g.between(0, 3)});
    int m = g.between(0, 2 * n);
    for (int k = 0; k < m && n > 1; ++k) {
      filerelation r{g.below(n), g.below(n), g.below(4), true, false, g.between(-2, 3), 0};
      if (r.from == r.to) continue;
      // Some relations bound both ways, some only from above: a maximal lag
      // alone, against the other relations, closes cycles that may be positive.
      int kind = g.below(4);
      if (kind >= 2) {
        r.hasmax = true;
        r.max = r.min + g.between(-1, 4);
        r.hasmin = kind == 2;
        if (r.hasmin && r.max < r.min) r.max = r.min;
      }
      x.rel.push_back(r);
    }
    x.deadline = g.between(0, 12);
    x.interest = std::vector<double>{0.0, 0.02, 0.1, -0.05}[static_cast<std::size_t>(g.below(4))];
    SCOPED_TRACE(asjson(x));

    enumeration e{x};
    e.st.assign(x.act.size(), 0);
    e.run(0);

    std::string file = dir / (std::string("p") + std::to_string(t) + ".json");
    writefile(file, asjson(x));
    toolparams params;
    instancesetup u;
    diagnosis d;
    bool ok = loadinstance(file, params, p, u, d);
    s.fitarcs(p.nrarcs());
    if (ok) ok = solve(p, s, u.interest, d);
    ASSERT_EQ(ok, e.found) << (ok ? "the search found a schedule" : d.reason);
    if (!ok) {
      EXPECT_EQ(d.kind, failure::infeasible) << d.reason;
      ++infeasibles;
      continue;
    }
    ++solved;
    EXPECT_NEAR(s.npv, e.best, 1e-9 * 400 * n);
    for (int i = 1; i + 1 < p.nract; ++i) {
      EXPECT_GE(p.st[i], 0);
      EXPECT_LE(p.st[i] + p.dur[i], x.deadline);
    }
  }
  EXPECT_GT(solved, 100);
  EXPECT_GT(infeasibles, 10);
}

// The project file that convert --to json writes for `source`, with the
// cash flows drawn at 40 percent negative, solves to the same NPV (to the
// last bit), iteration count and schedule as the source itself, or fails the
// same way.
void solvesasitssource(const std::string &source, const fs::path &dir) {
  SCOPED_TRACE(source);
  const int capacity = capacityfor({source});
  project a(capacity), b(capacity);
  searchstate sa(capacity), sb(capacity);
  toolparams t;
  t.pctneg = 40;
  t.offset = 7;
  instancesetup ua, ub;
  diagnosis da, db;
  bool oka = loadinstance(source, t, a, ua, da);
  sa.fitarcs(a.nrarcs());
  oka = oka && solve(a, sa, ua.interest, da);

  projectinfo info;
  ASSERT_TRUE(readany(source, b, info, db)) << db.reason;
  cashrng g;
  for (int i = 0; i < b.nract; ++i) drawcashflow(b, g, i, t.pctneg, nullptr);
  std::string text, why;
  std::vector<quorrel::filerelation> relations;
  ASSERT_TRUE(filerelations(source, b, relations));
  ASSERT_TRUE(projecttext(b, relations, info.firstnumber, true, text, why)) << why;
  const std::string json = (dir / "converted.json").string();
  writefile(json, text);
  bool okb = loadinstance(json, t, b, ub, db);
  sb.fitarcs(b.nrarcs());
  okb = okb && solve(b, sb, ub.interest, db);

  ASSERT_EQ(oka, okb) << (oka ? db.reason : da.reason);
  if (!oka) {
    EXPECT_EQ(da.kind, db.kind) << da.reason << " / " << db.reason;
    return;
  }
  EXPECT_EQ(sa.npv, sb.npv);
  EXPECT_EQ(sa.nriter, sb.nriter);
  EXPECT_EQ(ua.deadline, ub.deadline);
  ASSERT_EQ(a.nract, b.nract);
  for (int i = 0; i < a.nract; ++i) EXPECT_EQ(a.st[i], b.st[i]) << "activity " << i + 1;
}

// A random instance file with every lag type, activities that the lags let
// start before the start (activity 1 lists only a few), maximal lags listed
// one way only (which take no part), and maximal lags that take part, some
// tight enough to leave no schedule.
std::string onesided(testinstances::testrng &g, int n) {
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(n));
  std::vector<int> dur(static_cast<std::size_t>(n), 0);
  auto rel = [&](int i, int j, int kind, int type, int lag) {
    rows[static_cast<std::size_t>(i)].push_back(std::to_string(j + 1) + " " + std::to_string(kind) +
                                                " " + std::to_string(type) + " " +
                                                std::to_string(lag));
  };
  for (int i = 1; i + 1 < n; ++i) dur[static_cast<std::size_t>(i)] = g.between(0, 6);
  for (int j = 1; j + 1 < n; ++j) {
    if (j < 3 || g.chance(20)) rel(0, j, 1, 1, 0);
    if (j > 1) rel(g.between(1, j - 1), j, 1, g.between(1, 4), g.between(-6, 4));
    if (j > 2 && g.chance(25)) rel(j, g.between(1, j - 1), 2, g.between(1, 4), g.between(0, 9));
    if (j > 2 && g.chance(20)) rel(j, g.between(1, j - 1), 1, 1, -g.between(4, 20));
    rel(j, n - 1, 1, 3, 0);
  }
  std::string text = std::to_string(n) + " 0\n";
  for (int i = 0; i < n; ++i) {
    text += std::to_string(dur[static_cast<std::size_t>(i)]) + " " +
            std::to_string(rows[static_cast<std::size_t>(i)].size());
    for (const std::string &r : rows[static_cast<std::size_t>(i)]) text += "  " + r;
    text += "\n";
  }
  return text;
}

TEST(ProjectFile, ConvertedInstancesSolveAsTheirSources) {
  tempdir dir;
  testinstances::testrng g(5);
  for (int k = 0; k < 60; ++k) {
    std::string file = dir / (std::string("D") + std::to_string(k) + ".gpr");
    if (k % 2 == 0) {
      writefile(file, onesided(g, g.between(4, 40)));
    } else {
      testinstances::genparams gp;
      gp.nract = g.between(5, 120);
      gp.zerodurpct = 10;
      writefile(file, testinstances::generategpr(gp, static_cast<std::uint64_t>(k)));
    }
    solvesasitssource(file, dir.path);
  }
  // The benchmark formats and the examples, each relation of its own type.
  const fs::path fixtures = fs::path(QUORREL_SOURCE_DIR) / "tests" / "fixtures" / "convert";
  for (const char *name : {"net1.sm", "net10.sch", "NET2.SCH"})
    solvesasitssource((fixtures / name).string(), dir.path);
  for (int k = 1; k <= 22; ++k)
    solvesasitssource(std::string(QUORREL_SOURCE_DIR) + "/examples/D" + std::to_string(k) + ".gpr",
                      dir.path);
}

// A converted file keeps each relation as its source states it: a .sm
// precedence is finish-to-start 0, a .sch arc start-to-start with its lag and
// ids from 0, so that a planner who lengthens an activity in the project file
// sees its successors wait for it.
TEST(ProjectFile, ConvertKeepsTheSourcesRelationTypes) {
  tempdir dir;
  const fs::path fixtures = fs::path(QUORREL_SOURCE_DIR) / "tests" / "fixtures" / "convert";
  outcome got = runtool(dir.path, "convert '" + (fixtures / "net1.sm").string() + "' '" +
                                      (fixtures / "net10.sch").string() + "' --to json --out json");
  ASSERT_EQ(got.status, 0) << got.err;
  std::string sm = readfile(dir.path / "json" / "net1.json");
  EXPECT_NE(sm.find("{\"from\": 2, \"to\": 4, \"type\": \"FS\", \"min\": 0}"), std::string::npos)
      << sm;
  EXPECT_EQ(sm.find("\"SS\""), std::string::npos) << sm;
  const std::string sch = readfile(dir.path / "json" / "net10.json");
  EXPECT_NE(sch.find("{\"from\": 1, \"to\": 2, \"type\": \"SS\", \"min\": 5}"), std::string::npos)
      << sch;
  EXPECT_NE(sch.find("\"start\": 0,\n  \"end\": 2\n"), std::string::npos) << sch;

  // Job 2 (3 units, then job 4) made 10 units long: job 4 starts after it.
  const std::string shorter = "{\"id\": 2, \"duration\": 3,",
                    longer = "{\"id\": 2, \"duration\": 10,";
  ASSERT_NE(sm.find(shorter), std::string::npos) << sm;
  sm.replace(sm.find(shorter), shorter.size(), longer);
  writefile(dir.path / "longer.json", sm);
  got = runtool(dir.path, "solve longer.json --schedule --format csv");
  ASSERT_EQ(got.status, 0) << got.err;
  std::map<std::string, int> start;
  for (const auto &r : csvrows(got.out)) start[r.at("activity")] = std::stoi(r.at("start"));
  EXPECT_GE(start.at("4"), start.at("2") + 10) << got.out;
}

// The command itself: its files, and the line that counts the maximal lags
// left out.
TEST(ProjectFile, ConvertWritesAProjectFilePerInstance) {
  tempdir dir;
  // Activity 2 bounds activity 3 from above, but 3 does not list 2: the lag
  // takes no part. Its relation still lists 3 under 2 a second time, and both
  // arcs carry the pair's lag, so both are written, each as the relation that
  // gives it: finish-to-start, as the file states it.
  writefile(dir.path / "D1.gpr", "4 0\n0 1 2 1 1 0\n2 2 3 1 3 0 3 2 1 5\n1 1 4 1 3 0\n0 0\n");
  outcome got = runtool(dir.path, "convert D1.gpr --to json --out json --pctneg 100");
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "D1.gpr: 1 maximal lag left out: it takes no part in the program, as the pair "
                     "is not listed the other way\n");
  EXPECT_EQ(readfile(dir.path / "json" / "D1.json"),
            "{\n  \"activities\": [\n"
            "    {\"id\": 1, \"duration\": 0, \"cashflow\": 0},\n"
            "    {\"id\": 2, \"duration\": 2, \"cashflow\": -239},\n"
            "    {\"id\": 3, \"duration\": 1, \"cashflow\": -356},\n"
            "    {\"id\": 4, \"duration\": 0, \"cashflow\": 0}\n  ],\n"
            "  \"relations\": [\n"
            "    {\"from\": 1, \"to\": 2, \"type\": \"SS\", \"min\": 0},\n"
            "    {\"from\": 2, \"to\": 3, \"type\": \"FS\", \"min\": 0},\n"
            "    {\"from\": 2, \"to\": 3, \"type\": \"FS\", \"min\": 0},\n"
            "    {\"from\": 3, \"to\": 4, \"type\": \"FS\", \"min\": 0}\n  ],\n"
            "  \"start\": 1,\n  \"end\": 4\n}\n");
  EXPECT_EQ(runtool(dir.path, "convert D1.gpr --to json --out json").status, 1); // there already
}

TEST(ProjectFileBenchmarks, ConvertedStandardSetsSolveAsTheirSources) {
  const fs::path sets = QUORREL_BENCHMARKS;
  if (!fs::is_directory(sets)) GTEST_SKIP() << "no benchmark sets at " << sets;
  tempdir dir;
  for (auto [set, most] :
       {std::pair{"UBO10", 40}, {"UBO100", 20}, {"J30", 30}, {"j30", 30}, {"UBO1000", 3}}) {
    int taken = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(sets / set)) {
      std::string ext = e.path().extension().string();
      if (ext != ".sch" && ext != ".SCH" && ext != ".sm") continue;
      if (++taken > most) break;
      solvesasitssource(e.path().string(), dir.path);
    }
    EXPECT_GT(taken, 0) << set;
  }
}

// A fault of a relation says which one, by its place in the file; others
// name none.
TEST(ProjectFile, AFaultyRelationIsNamedAsData) {
  tempdir dir;
  const std::string acts = "{\"activities\": [{\"id\": \"a\", \"duration\": 2}, {\"id\": \"b\", "
                           "\"duration\": 1}]";
  struct row {
    std::string json;
    int relation;
  };
  const row rows[] = {
      {acts +
           ", \"relations\": [{\"from\": \"a\", \"to\": \"b\"}, {\"from\": \"a\", \"to\": \"c\"}]}",
       1},
      {acts + ", \"relations\": [{\"from\": \"a\", \"to\": \"a\"}]}", 0},
      {acts + ", \"deadline\": 0.5}", -1},
  };
  for (const row &r : rows) {
    writefile(dir.path / "p.json", r.json);
    project p(10);
    projectinfo info;
    diagnosis d;
    EXPECT_FALSE(readproject((dir.path / "p.json").c_str(), p, info, d)) << r.json;
    EXPECT_EQ(d.kind, failure::badfile);
    EXPECT_EQ(d.relation, r.relation) << d.reason;
  }
}

// Each fault: one line on standard error that names the file and says what
// is wrong, and a status that says it failed.
struct faultcase {
  const char *name;
  const char *json;         // written as p.json, or nullptr
  const char *csv;          // written as c.csv for t.gpr, or nullptr
  const char *arguments;    // after "solve"
  const char *message;      // on standard error, after the file's name
  std::size_t csvbytes = 0; // of `csv`, where it holds a NUL byte
};

void PrintTo(const faultcase &c, std::ostream *os) { *os << c.name; }

class ProjectFaults : public testing::TestWithParam<faultcase> {};

TEST_P(ProjectFaults, AreNamedOnOneLine) {
  const faultcase &c = GetParam();
  tempdir dir;
  if (c.json != nullptr) writefile(dir.path / "p.json", c.json);
  if (c.csv != nullptr)
    writefile(dir.path / "c.csv", c.csvbytes > 0 ? std::string(c.csv, c.csvbytes) : c.csv);
  writefile(dir.path / "t.gpr", goodfile);
  outcome got = runtool(dir.path, std::string("solve ") + c.arguments);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
  EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
  EXPECT_EQ(got.out.find("optimal"), std::string::npos) << got.out;
}

#define ACT(x)                                                                                     \
  "{\"activities\": [{\"id\": \"a\", \"duration\": 2}, {\"id\": \"b\", \"duration\": 1}]" x "}"

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFaults,
    testing::Values(
        faultcase{"NotJson", "{\"activities\": [}", nullptr, "p.json",
                  "p.json: not JSON: parse error at line 1, column 17"},
        faultcase{"NotAnObject", "[1, 2]", nullptr, "p.json",
                  "p.json: the file must hold one JSON object, not array"},
        faultcase{"UnknownKey", "{\"activities\": [{\"id\": 1, \"duraton\": 3}]}", nullptr,
                  "p.json", "p.json: activity 1 (id \"1\"): unknown key \"duraton\""},
        faultcase{"UnknownTopKey", ACT(", \"deadlin\": 3"), nullptr, "p.json",
                  "p.json: unknown key \"deadlin\""},
        faultcase{"MissingKey", "{\"activities\": [{\"id\": 1}]}", nullptr, "p.json",
                  "p.json: activity 1 (id \"1\"): the key \"duration\" is missing"},
        faultcase{"MissingActivities", "{\"relations\": []}", nullptr, "p.json",
                  "p.json: the key \"activities\" is missing"},
        faultcase{"WrongType", "{\"activities\": [{\"id\": 1, \"duration\": \"3\"}]}", nullptr,
                  "p.json",
                  "p.json: activity 1 (id \"1\"): duration must be a whole number, not string"},
        faultcase{"Fraction", "{\"activities\": [{\"id\": 1, \"duration\": 3.5}]}", nullptr,
                  "p.json", "duration must be a whole number, not a fraction"},
        faultcase{
            "DuplicateId",
            "{\"activities\": [{\"id\": 7, \"duration\": 1}, {\"id\": \"7\", "
            "\"duration\": 1}]}",
            nullptr, "p.json",
            "p.json: activity 2 (id \"7\"): the id \"7\" is given to an earlier activity too"},
        faultcase{"KeyTwice", "{\"activities\": [{\"id\": 1, \"duration\": 1, \"duration\": 2}]}",
                  nullptr, "p.json", "p.json: the key \"duration\" is given twice in one object"},
        faultcase{
            "UnknownId", ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"c\"}]"), nullptr,
            "p.json",
            "p.json: relation 1 (from \"a\" to \"c\"): to \"c\" is not the id of an activity"},
        faultcase{"SameActivity", ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"a\"}]"),
                  nullptr, "p.json",
                  "p.json: relation 1 (from \"a\" to \"a\"): from and to name the same activity"},
        faultcase{"DurationRange", "{\"activities\": [{\"id\": 1, \"duration\": 100001}]}", nullptr,
                  "p.json",
                  "p.json: activity 1 (id \"1\"): duration 100001 lies outside 0..100000"},
        faultcase{"LagRange",
                  ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"b\", \"min\": -100001}]"),
                  nullptr, "p.json", "min -100001 lies outside -100000..100000"},
        faultcase{
            "MinAboveMax",
            ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"b\", \"min\": 3, \"max\": 2}]"),
            nullptr, "p.json", "p.json: relation 1 (from \"a\" to \"b\"): min 3 is above max 2"},
        faultcase{"BadType",
                  ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"b\", \"type\": \"F-S\"}]"),
                  nullptr, "p.json", "type must be \"SS\", \"SF\", \"FS\" or \"FF\", not \"F-S\""},
        faultcase{"MisspeltKeyBesideAComment",
                  "{\"_comment\": \"x\", \"activities\": [{\"id\": 1, \"duraton\": 3}]}", nullptr,
                  "p.json", "p.json: activity 1 (id \"1\"): unknown key \"duraton\""},
        faultcase{"StartWithoutEnd", ACT(", \"start\": \"a\""), nullptr, "p.json",
                  "p.json: start and end come together: the key \"end\" is missing"},
        faultcase{"PositiveCycle",
                  ACT(", \"relations\": [{\"from\": \"a\", \"to\": \"b\", \"min\": 1}, "
                      "{\"from\": \"b\", \"to\": \"a\", \"type\": \"SS\", \"min\": 0}]"),
                  nullptr, "p.json", "p.json: a cycle of positive length: b -> a -> b"},
        faultcase{
            "Unbounded",
            "{\"activities\": [{\"id\": \"s\", \"duration\": 0}, {\"id\": \"x\", "
            "\"duration\": 1, \"cashflow\": -5}, {\"id\": \"e\", \"duration\": 0}], \"relations\": "
            "[{\"from\": \"s\", \"to\": \"x\"}, {\"from\": \"s\", \"to\": \"e\"}], \"start\": "
            "\"s\", "
            "\"end\": \"e\"}",
            nullptr, "p.json",
            "p.json: no arc limits the delay of activity \"x\", and delaying it pays"},
        faultcase{"DeadlineTooEarly", ACT(", \"deadline\": 1"), nullptr, "p.json",
                  "p.json: the deadline cannot be met: the earliest end is 2"},
        faultcase{"OptionDeadlineTooEarly", ACT(""), nullptr, "p.json --deadline 1",
                  "p.json: the deadline cannot be met: the earliest end is 2"},
        faultcase{"CsvNotTwoFields", nullptr, "activity,cashflow\n2,5,6\n",
                  "t.gpr --cashflows c.csv",
                  "c.csv: line 2: \"activity,cashflow\" is expected, two fields"},
        faultcase{"CsvOutside", nullptr, "4,5\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 1: activity 4 lies outside the instance's 1..3"},
        faultcase{"CsvDuplicate", nullptr, "2,5\n\n2,6\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 3: activity 2 is given on line 1 already"},
        faultcase{"CsvNotANumber", nullptr, "2,five\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 1: the cash flow \"five\" of activity 2 is not a number"},
        faultcase{"CsvMissing", nullptr, nullptr, "t.gpr --cashflows c.csv", "c.csv: "},
        faultcase{"CsvEmpty", nullptr, "", "t.gpr --cashflows c.csv",
                  "c.csv: no cash flow: the file has no line \"activity,cashflow\""},
        faultcase{"CsvHeaderOnly", nullptr, "activity,cashflow\n\n", "t.gpr --cashflows c.csv",
                  "c.csv: no cash flow: the file has no line \"activity,cashflow\""},
        faultcase{"CsvHexCashFlow", nullptr, "2,0x10\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 1: the cash flow \"0x10\" of activity 2 is not a number"},
        faultcase{"CsvHexActivity", nullptr, "0x10,5\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 1: the activity \"0x10\" is not a whole number"},
        faultcase{"CsvFirstLineNoHeader", nullptr, "\n12abc,5\n2,3\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 2: the activity \"12abc\" is not a whole number"},
        faultcase{"CsvNulInAField", nullptr, "2,5\0 9\n", "t.gpr --cashflows c.csv",
                  "c.csv: line 1: a NUL byte", 7}),
    [](const testing::TestParamInfo<faultcase> &tp) { return std::string(tp.param.name); });

#undef ACT

} // namespace
