// The library's Project against the programs and against itself: `read` and a
// solve give what quorrel-tool solve and quorrel give the same file; a project
// built in memory gives what the same project file gives; after changes a
// solve gives what a fresh project in that state gives; failures come back as
// data; and two threads with a Project each give the serial results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <quorrel/quorrel.h>

#include "testfiles.h"
#include "testinstances.h"

namespace {

namespace fs = std::filesystem;
using quorrel::LagType;
using quorrel::Status;

// What quorrel-tool solve --format csv --schedule says of one file.
struct toolrow {
  std::string status, nriter, npv, reason;
  std::map<std::string, int> startbyid; // project files: the start of each id
  std::vector<int> starts;              // by index
};

std::map<std::string, toolrow> toolsolve(const fs::path &dir, const std::string &arguments) {
  outcome o = runtool(dir, "solve --format csv --schedule " + arguments + " 2>/dev/null");
  std::map<std::string, toolrow> rows;
  for (const auto &r : csvrows(o.out)) {
    toolrow &t = rows[r.at("file")];
    t.status = r.at("status");
    t.nriter = r.at("nriter");
    t.npv = r.at("npv");
    t.reason = r.at("reason");
    if (r.at("start").empty()) continue;
    t.starts.push_back(std::stoi(r.at("start")));
    // A project file's own activities by id; the start and end added around them
    // show as "(start)" and "(end)".
    const std::string &a = r.at("activity");
    if (r.at("file").ends_with(".json") && a != "(start)" && a != "(end)")
      t.startbyid[a] = t.starts.back();
  }
  return rows;
}

// The records of the program's output.txt by instance number: nriter and the
// NPV as printed, or the failure's record text.
std::map<int, std::string> programrecords(const std::string &output) {
  std::map<int, std::string> records;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int number = 0;
    std::string first, second;
    if (!(fields >> number >> first)) continue;
    if (first.find_first_not_of("0123456789") == std::string::npos && (fields >> second))
      records[number] = first + " " + second;
    else records[number] = "failed";
  }
  return records;
}

std::string twodecimals(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// The library's outcome set beside the tool's row.
void expectsame(const quorrel::Result &r, const toolrow &t) {
  EXPECT_EQ(quorrel::statusname(r.status), t.status);
  EXPECT_EQ(r.failure.text, t.reason);
  if (r.status != Status::optimal) return;
  EXPECT_EQ(std::to_string(r.iterations), t.nriter);
  EXPECT_EQ(*r.npv, std::strtod(t.npv.c_str(), nullptr)); // the tool writes it round-trip
  if (t.startbyid.empty()) {
    EXPECT_EQ(r.starts, t.starts);
  } else {
    ASSERT_EQ(r.starts.size(), t.startbyid.size());
    for (std::size_t k = 0; k < r.starts.size(); ++k)
      EXPECT_EQ(r.starts[k], t.startbyid.at(std::to_string(k))) << "activity " << k;
  }
}

std::string numbered(const char *format, std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, format, k);
  return name;
}

std::string gprname(int k) { return numbered("D%zu.gpr", static_cast<std::size_t>(k)); }

// The bundled examples as D1..D22, the golden instances as D31..D35, random
// networks with every lag type (some without a schedule) as D41..D56, and an
// activity that nothing reaches as D57.
std::vector<std::string> instancebatch(const fs::path &dir) {
  std::vector<std::string> files;
  const fs::path source = QUORREL_SOURCE_DIR;
  for (int k = 1; k < 30; ++k)
    if (fs::exists(source / "examples" / gprname(k))) {
      fs::copy_file(source / "examples" / gprname(k), dir / gprname(k));
      files.push_back(gprname(k));
    }
  const char *golden[] = {"D1.gpr", "D2.gpr", "D3.gpr", "markedD1.gpr", "markedD2.gpr"};
  for (int k = 0; k < 5; ++k) {
    fs::copy_file(source / "tests/golden/instances" / golden[k], dir / gprname(31 + k));
    files.push_back(gprname(31 + k));
  }
  for (int k = 41; k <= 56; ++k) {
    testinstances::genparams g;
    g.nract = 4 * k - 150;
    g.maxdur = 6;
    g.backcut = 2;
    writefile(dir / gprname(k), testinstances::generategpr(g, static_cast<std::uint64_t>(k)));
    files.push_back(gprname(k));
  }
  writefile(dir / "D57.gpr", "4 0\n0 1 2 1 3 0\n2 1 4 1 3 0\n3 1 4 1 3 0\n0 0\n");
  files.push_back("D57.gpr");
  return files;
}

struct parameters {
  int pctneg, offset;
  double interest;
};

void PrintTo(const parameters &a, std::ostream *os) {
  *os << a.pctneg << "% negative, offset " << a.offset << ", interest " << a.interest;
}

class LibraryAgreesWithPrograms : public testing::TestWithParam<parameters> {};

// The same status, iteration count, NPV (to the bit) and schedule as the tool,
// and the program's record, on instance files of every kind.
TEST_P(LibraryAgreesWithPrograms, OnInstanceAndProjectFiles) {
  const parameters &a = GetParam();
  tempdir dir;
  std::vector<std::string> files = instancebatch(dir.path);
  char answers[128];
  std::snprintf(answers, sizeof answers, "1\n57\n%d\n%d\n%g\n", a.pctneg, a.offset, a.interest);
  outcome program = runcommand(dir.path, "'" QUORREL_BINARY "' >/dev/null 2>&1", answers);
  ASSERT_EQ(program.status, 0);
  std::map<int, std::string> records = programrecords(readfile(dir.path / "output.txt"));

  const fs::path fixtures = fs::path(QUORREL_SOURCE_DIR) / "tests/fixtures/convert";
  for (const char *other : {"NET2.SCH", "net1.sm", "net10.sch"}) {
    fs::copy_file(fixtures / other, dir.path / other);
    files.push_back(other);
  }
  fs::copy_file(fs::path(QUORREL_SOURCE_DIR) / "examples/house.json", dir.path / "house.json");
  std::string list;
  for (const std::string &f : files) list += " " + f;
  char options[128];
  std::snprintf(options, sizeof options, " --pctneg %d --deadline-offset %d --interest %.17g",
                a.pctneg, a.offset, a.interest);
  std::map<std::string, toolrow> rows = toolsolve(dir.path, options + list);
  // A project file with its own deadline, rate and ids, by id.
  std::map<std::string, toolrow> house = toolsolve(dir.path, "house.json");

  quorrel::ReadOptions o;
  o.pctneg = a.pctneg;
  o.deadline_offset = a.offset;
  o.interest = a.interest;
  int optimal = 0;
  for (const std::string &f : files) {
    SCOPED_TRACE(f);
    quorrel::Failure failure;
    std::optional<quorrel::Project> p = quorrel::read((dir.path / f).string(), o, failure);
    ASSERT_TRUE(p) << failure.text;
    quorrel::Result r = p->solve();
    ASSERT_EQ(rows.count(f), 1u);
    expectsame(r, rows.at(f));
    if (r.status == Status::optimal) {
      ++optimal;
      EXPECT_TRUE(p->verify());
    }
    // The network built again from the project's relations is the file's.
    p->remove_relation(p->add_relation(0, 1));
    expectsame(p->solve(false), rows.at(f));
    if (f[0] != 'D' || f.find(".gpr") == std::string::npos) continue;
    const std::string &record = records[std::stoi(f.substr(1))];
    EXPECT_EQ(record, r.status == Status::optimal
                          ? std::to_string(r.iterations) + " " + twodecimals(*r.npv)
                          : "failed");
  }
  EXPECT_GT(optimal, static_cast<int>(files.size()) / 2);
  EXPECT_LT(optimal, static_cast<int>(files.size())); // some fail, and agree in how

  quorrel::Failure failure;
  std::optional<quorrel::Project> p = quorrel::read((dir.path / "house.json").string(), {},
                                                    failure);
  ASSERT_TRUE(p);
  quorrel::Result r = p->solve();
  ASSERT_EQ(r.status, Status::optimal);
  EXPECT_EQ(std::to_string(r.iterations), house.at("house.json").nriter);
  EXPECT_EQ(*r.npv, std::strtod(house.at("house.json").npv.c_str(), nullptr));
  EXPECT_EQ(p->names()[0], "Building permit");
  // house.json names no ends: its activities keep the file's order, and the
  // added start and end get no index.
  EXPECT_EQ(static_cast<int>(r.starts.size()), p->activities());
  EXPECT_EQ(r.starts[0], house.at("house.json").starts[1]);
}

INSTANTIATE_TEST_SUITE_P(Parameters, LibraryAgreesWithPrograms,
                         testing::Values(parameters{50, 0, 0.01}, parameters{100, 4, 0.05},
                                         parameters{20, 30, 0.002}));

// A project as the test keeps it, to build in memory and to write as a project
// file with the same activities and relations.
struct relation {
  int from, to;
  LagType type;
  std::optional<int> min, max;
};

struct model {
  std::vector<int> dur;
  std::vector<double> cf;
  std::vector<relation> rel;
  std::optional<std::pair<int, int>> ends;
  std::optional<int> deadline;
  int offset = 0;
  double interest = 0.01;

  quorrel::Project build() const {
    quorrel::Project p(interest);
    for (std::size_t k = 0; k < dur.size(); ++k) {
      std::string name = "a";
      p.add_activity(dur[k], cf[k], name.append(std::to_string(k)));
    }
    for (const relation &r : rel) p.add_relation(r.from, r.to, r.type, r.min, r.max);
    if (ends) p.set_ends(ends->first, ends->second);
    p.set_deadline(deadline);
    p.set_deadline_offset(offset);
    return p;
  }

  std::string json() const {
    static const char *const types[] = {"SS", "SF", "FS", "FF"};
    std::ostringstream out;
    out.precision(17);
    out << "{\"interest\": " << interest << ",\n \"activities\": [";
    for (std::size_t k = 0; k < dur.size(); ++k)
      out << (k ? ",\n  " : "\n  ") << "{\"id\": " << k << ", \"duration\": " << dur[k]
          << ", \"cashflow\": " << cf[k] << ", \"name\": \"a" << k << "\"}";
    out << "],\n \"relations\": [";
    for (std::size_t k = 0; k < rel.size(); ++k) {
      const relation &r = rel[k];
      out << (k ? ",\n  " : "\n  ") << "{\"from\": " << r.from << ", \"to\": " << r.to
          << ", \"type\": \"" << types[static_cast<int>(r.type)] << "\"";
      if (r.min) out << ", \"min\": " << *r.min;
      if (r.max) out << ", \"max\": " << *r.max;
      out << "}";
    }
    out << "]";
    if (ends) out << ",\n \"start\": " << ends->first << ", \"end\": " << ends->second;
    if (deadline) out << ",\n \"deadline\": " << *deadline;
    out << "}\n";
    return out.str();
  }
};

// A random project: every lag type, minimal and maximal lags, zero durations,
// zero and negative cash flows, ties. Most of its lags hold at a schedule drawn
// first, so that most have a schedule; with ends, the start leads to most
// activities and most lead to the end, so that some are not connected.
model randommodel(testinstances::testrng &g) {
  model m;
  const int n = g.between(2, 14);
  std::vector<int> at(n);
  for (int k = 0; k < n; ++k) {
    m.dur.push_back(g.between(0, 5));
    m.cf.push_back(g.chance(15) ? 0.0 : g.between(-400, 400) * 1.25);
    at[k] = g.between(0, 12);
  }
  auto differ = [&](int i, int j, LagType t) {
    int si = at[i], sj = at[j], fi = si + m.dur[i], fj = sj + m.dur[j];
    switch (t) {
    case LagType::SS: return sj - si;
    case LagType::SF: return fj - si;
    case LagType::FS: return sj - fi;
    case LagType::FF: return fj - fi;
    }
    return 0;
  };
  const int relations = g.between(0, 2 * n);
  for (int k = 0; k < relations; ++k) {
    int i = g.below(n), j = g.below(n);
    if (i == j) continue;
    LagType t = static_cast<LagType>(g.below(4));
    int d = differ(i, j, t);
    relation r{i, j, t, {}, {}};
    int kind = g.below(4); // none (min 0), min, max, both
    if (kind == 1 || kind == 3) r.min = d - g.between(0, 3) + (g.chance(5) ? 5 : 0);
    if (kind == 2 || kind == 3) r.max = d + g.between(0, 3);
    if (r.min && r.max && *r.min > *r.max) r.min = r.max;
    m.rel.push_back(r);
  }
  if (n >= 3 && g.chance(40)) {
    int s = g.below(n), e = (s + 1 + g.below(n - 1)) % n;
    m.ends = {s, e};
    for (int k = 0; k < n; ++k) {
      if (k != s && k != e && g.chance(90)) m.rel.push_back({s, k, LagType::SS, {}, {}});
      if (k != s && k != e && g.chance(90)) m.rel.push_back({k, e, LagType::FS, {}, {}});
    }
  }
  if (g.chance(30)) m.deadline = g.between(5, 40);
  m.offset = g.between(0, 6);
  m.interest = g.chance(80) ? 0.01 * g.between(1, 5) : -0.01;
  return m;
}

// Built in memory, a project gives what the same project file gives, through
// `read` and through quorrel-tool solve: with and without start and end.
TEST(LibraryInMemory, EqualsTheSameProjectFile) {
  tempdir dir;
  testinstances::testrng g(2718);
  std::vector<model> models;
  for (std::size_t k = 0; k < 120; ++k) {
    models.push_back(randommodel(g));
    writefile(dir.path / numbered("m%zu.json", k), models.back().json());
  }
  std::map<std::string, toolrow> rows;
  // The tool takes the offset of the run. A file with a deadline of its own
  // is solved without one, so that its deadline holds, as it does for the
  // library when no offset is given.
  for (int offset = -1; offset <= 6; ++offset) {
    std::string some;
    for (std::size_t k = 0; k < models.size(); ++k)
      if (models[k].deadline ? offset == -1 : models[k].offset == offset)
        some += " " + numbered("m%zu.json", k);
    if (some.empty()) continue;
    const std::string option = offset == -1 ? std::string()
                                            : "--deadline-offset " + std::to_string(offset);
    for (auto &[f, row] : toolsolve(dir.path, option + some)) rows[f] = row;
  }
  std::map<std::string, int> seen;
  for (std::size_t k = 0; k < models.size(); ++k) {
    const std::string name = numbered("m%zu.json", k);
    SCOPED_TRACE(name + ":\n" + models[k].json());
    quorrel::Project built = models[k].build();
    quorrel::Result r = built.solve();
    ASSERT_EQ(rows.count(name), 1u);
    expectsame(r, rows.at(name));
    EXPECT_EQ(built.verify(), r.status == Status::optimal);

    quorrel::ReadOptions o;
    if (!models[k].deadline) o.deadline_offset = models[k].offset;
    quorrel::Failure failure;
    std::optional<quorrel::Project> p = quorrel::read((dir.path / name).string(), o, failure);
    ASSERT_TRUE(p) << failure.text;
    quorrel::Result fromfile = p->solve();
    EXPECT_EQ(fromfile.status, r.status);
    EXPECT_EQ(fromfile.npv, r.npv);
    EXPECT_EQ(fromfile.starts, r.starts);
    EXPECT_EQ(fromfile.iterations, r.iterations);
    EXPECT_EQ(fromfile.failure.text, r.failure.text);
    EXPECT_EQ(p->names(), built.names());
    ++seen[std::string(quorrel::statusname(r.status)) + (models[k].ends ? " with ends" : "")];
  }
  // Every outcome occurs, with ends and without.
  for (const char *kind : {"optimal", "optimal with ends", "infeasible", "not connected with ends"})
    EXPECT_GT(seen[kind], 0) << kind;
}

// After any changes a solve gives what a fresh project in the same state
// gives; a project read from a file and changed there and back gives the file's
// solve again.
TEST(LibraryChanges, SolveAsAFreshProject) {
  testinstances::testrng g(31415);
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    model m = randommodel(g);
    quorrel::Project p = m.build();
    std::vector<int> ids;
    for (std::size_t k = 0; k < m.rel.size(); ++k) ids.push_back(static_cast<int>(k));
    for (int step = 0; step < 8; ++step) {
      const int n = static_cast<int>(m.dur.size());
      switch (g.below(5)) {
      case 0: {
        int i = g.below(n), j = g.below(n);
        if (i == j) break;
        relation r{i, j, static_cast<LagType>(g.below(4)), g.between(-2, 3), {}};
        m.rel.push_back(r);
        ids.push_back(p.add_relation(r.from, r.to, r.type, r.min, r.max));
        break;
      }
      case 1:
        if (m.rel.empty()) break;
        {
          std::size_t k = static_cast<std::size_t>(g.below(static_cast<int>(m.rel.size())));
          p.remove_relation(ids[k]);
          m.rel.erase(m.rel.begin() + static_cast<std::ptrdiff_t>(k));
          ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
        break;
      case 2: {
        int i = g.below(n);
        m.cf[static_cast<std::size_t>(i)] = g.between(-300, 300);
        p.set_cashflow(i, m.cf[static_cast<std::size_t>(i)]);
        break;
      }
      case 3:
        m.deadline.reset();
        if (g.chance(50)) m.deadline = g.between(0, 40);
        else m.offset = g.between(0, 8);
        p.set_deadline(m.deadline);
        p.set_deadline_offset(m.offset);
        break;
      default: m.interest = 0.01 * g.between(-1, 6); p.set_interest(m.interest);
      }
      if (g.chance(50)) continue; // changes pile up between solves
      const bool warm = g.chance(50);
      quorrel::Result got = p.solve(warm);
      quorrel::Project fresh = m.build();
      quorrel::Result want = fresh.solve(false);
      SCOPED_TRACE(m.json());
      EXPECT_EQ(got.status, want.status);
      if (warm) {
        // Its own iterations, and among equal optima its own schedule: the NPV
        // within the warm solve's bound (search/warmsolve.cpp).
        ASSERT_EQ(got.npv.has_value(), want.npv.has_value());
        if (want.npv) {
          double size = 0.0;
          for (std::size_t k = 0; k < m.cf.size(); ++k)
            size += std::fabs(m.cf[k]) * std::exp(-m.interest * (want.starts[k] + m.dur[k]));
          EXPECT_NEAR(*got.npv, *want.npv, 1e-11 * size + 1e-300);
        }
      } else {
        EXPECT_EQ(got.npv, want.npv);
        EXPECT_EQ(got.starts, want.starts);
        EXPECT_EQ(got.iterations, want.iterations);
      }
      EXPECT_EQ(got.failure.text, want.failure.text);
      EXPECT_EQ(p.verify(), got.status == Status::optimal);
      EXPECT_EQ(p.cashflows(), fresh.cashflows());
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);

  // An instance file's network, taken apart and put together again by a
  // relation added and removed, solves as the file does: an end activity whose
  // earliest start comes from a start mark included.
  const std::string source = QUORREL_SOURCE_DIR;
  const std::pair<std::string, int> files[] = {{source + "/examples/D7.gpr", 5},
                                               {source + "/tests/golden/instances/markedD1.gpr",
                                                1001},
                                               {source + "/tests/golden/instances/markedD2.gpr",
                                                10}};
  for (const auto &[file, offset] : files) {
    SCOPED_TRACE(file);
    quorrel::Failure failure;
    quorrel::ReadOptions o;
    o.deadline_offset = offset;
    std::optional<quorrel::Project> p = quorrel::read(file, o, failure);
    ASSERT_TRUE(p);
    quorrel::Result first = p->solve();
    p->remove_relation(p->add_relation(0, 1));
    EXPECT_FALSE(p->verify()); // changed since the solve
    quorrel::Result again = p->solve(false);
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.npv, first.npv);
    EXPECT_EQ(again.starts, first.starts);
    EXPECT_EQ(again.iterations, first.iterations);
    EXPECT_EQ(again.failure.text, first.failure.text);
    EXPECT_EQ(p->verify(), first.status == Status::optimal);
  }
}

// What a branch-and-bound does: relations added, mostly FS 0, and the last
// one removed again, each state solved warm and compared with a fresh cold
// solve of the same model; a cold solve between them keeps the cold results
// to the last iteration. The deadline is fixed, so that the relations go
// into the tables as they are, pairs listed twice, cycles of positive length
// and activity 0 pushed included; the same for an instance file's network.
TEST(LibraryChanges, BranchAndBoundStepsSolveAsAFreshProject) {
  // The warm NPV within `bound` of the cold one.
  auto same = [](const quorrel::Result &got, const quorrel::Result &want, bool warm,
                 const std::function<double()> &bound) {
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.failure.text, want.failure.text);
    ASSERT_EQ(got.npv.has_value(), want.npv.has_value());
    if (!want.npv) return;
    if (!warm) {
      EXPECT_EQ(got.npv, want.npv);
      EXPECT_EQ(got.starts, want.starts);
      EXPECT_EQ(got.iterations, want.iterations);
      return;
    }
    EXPECT_NEAR(*got.npv, *want.npv, bound());
  };
  testinstances::testrng g(16180);
  int failed = 0, solved = 0;
  for (int round = 0; round < 80; ++round) {
    model m = randommodel(g);
    m.deadline = g.between(20, 80);
    quorrel::Project p = m.build();
    std::vector<int> ids;
    for (int step = 0; step < 14; ++step) {
      const int n = static_cast<int>(m.dur.size());
      const bool add = ids.empty() || g.below(5) < 3;
      if (add) {
        int i = g.below(n), j = g.below(n);
        if (i == j) continue;
        relation r{i, j, LagType::FS, 0, {}};
        if (g.chance(25)) r = {i, j, static_cast<LagType>(g.below(4)), {}, g.between(0, 4)};
        if (g.chance(15))
          r = {m.rel.empty() ? i : m.rel[0].from,
               m.rel.empty() ? j : m.rel[0].to,
               LagType::SS,
               g.between(-3, 3),
               {}}; // a pair listed before
        if (r.from == r.to) continue;
        m.rel.push_back(r);
        ids.push_back(p.add_relation(r.from, r.to, r.type, r.min, r.max));
      } else {
        p.remove_relation(ids.back());
        ids.pop_back();
        m.rel.pop_back();
      }
      if (g.chance(10)) {
        const int i = g.below(n);
        m.cf[static_cast<std::size_t>(i)] = g.between(-300, 300);
        p.set_cashflow(i, m.cf[static_cast<std::size_t>(i)]);
      }
      const bool warm = !g.chance(15);
      quorrel::Result got = p.solve(warm);
      quorrel::Result want = m.build().solve(false);
      SCOPED_TRACE(m.json());
      same(got, want, warm, [&] { // the warm solve's (search/warmsolve.cpp)
        double size = 0.0;
        for (std::size_t k = 0; k < m.cf.size(); ++k)
          size += std::fabs(m.cf[k]) * std::exp(-m.interest * (want.starts[k] + m.dur[k]));
        return 1e-11 * size + 1e-300;
      });
      EXPECT_EQ(p.verify(), got.status == Status::optimal);
      (got.status == Status::optimal ? solved : failed) += 1;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(solved, 0);

  const std::string file = std::string(QUORREL_SOURCE_DIR) + "/examples/D7.gpr";
  quorrel::Failure failure;
  std::optional<quorrel::Project> p = quorrel::read(file, {}, failure);
  ASSERT_TRUE(p);
  const int n = p->activities();
  p->set_deadline(3 * p->solve().starts.back());
  std::vector<std::pair<int, int>> added;
  std::vector<int> ids;
  quorrel::Result last = p->solve();
  for (int step = 0; step < 60; ++step) {
    if (ids.empty() || (g.below(5) < 3 && last.status == Status::optimal)) {
      // Mostly i before j in the last schedule, as a branching would order them.
      int i = 1 + g.below(n - 2), j = 1 + g.below(n - 2);
      if (last.status == Status::optimal && g.chance(80) &&
          last.starts[static_cast<std::size_t>(i)] > last.starts[static_cast<std::size_t>(j)])
        std::swap(i, j);
      if (i == j) continue;
      added.push_back({i, j});
      ids.push_back(p->add_relation(i, j, LagType::FS, 0));
    } else {
      p->remove_relation(ids.back());
      ids.pop_back();
      added.pop_back();
    }
    std::optional<quorrel::Project> fresh = quorrel::read(file, {}, failure);
    ASSERT_TRUE(fresh);
    fresh->set_deadline(p->deadline());
    for (const auto &[i, j] : added) fresh->add_relation(i, j, LagType::FS, 0);
    quorrel::Result got = p->solve(true), want = fresh->solve(false);
    same(got, want, true, [&] { return 1e-11 * std::fabs(*want.npv) + 1e-300; });
    last = got;
  }
}

// Bad files and unsolvable projects come back as failures with the tool's
// texts; a caller's misuse throws as the header says.
TEST(LibraryFailures, AreReturnedNotFatal) {
  tempdir dir;
  writefile(dir.path / "bad.gpr", "3 0\n0 1 2 1 1\n");
  writefile(dir.path / "cycle.gpr", "4 0\n0 1 2 1 1 0\n2 2 3 1 1 3 4 1 3 0\n1 1 2 1 1 1\n0 0\n");
  writefile(dir.path / "bad.json", "{\"activities\": [], \"relatoins\": []}");
  writefile(dir.path / "cf.csv", "7,12\n");
  writefile(dir.path / "relation.json", "{\"activities\": [{\"id\": \"a\", \"duration\": 1}],\n"
                                        " \"relations\": [{\"from\": \"a\", \"to\": \"a\"}]}");
  std::map<std::string, toolrow> rows =
      toolsolve(dir.path, "bad.gpr cycle.gpr bad.json relation.json none.gpr");
  struct readcase {
    const char *file;
    quorrel::FailureKind kind; // of read, or none when the solve fails
    Status status;
    std::vector<int> activities; // of the failure
    int relation;
  } reads[] = {
      {"none.gpr", quorrel::FailureKind::not_found, Status::infeasible, {}, -1},
      {"bad.gpr", quorrel::FailureKind::bad_file, Status::infeasible, {}, -1},
      {"bad.json", quorrel::FailureKind::bad_file, Status::infeasible, {}, -1},
      {"relation.json", quorrel::FailureKind::bad_file, Status::infeasible, {}, 0},
      {"cycle.gpr", quorrel::FailureKind::none, Status::infeasible, {2, 1}, -1},
  };
  for (const readcase &c : reads) {
    SCOPED_TRACE(c.file);
    quorrel::Failure failure;
    std::optional<quorrel::Project> p = quorrel::read((dir.path / c.file).string(), {}, failure);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(p.has_value(), c.kind == quorrel::FailureKind::none);
    if (!p) {
      // The tool refuses a path that names nothing before it reads.
      if (c.kind != quorrel::FailureKind::not_found) {
        EXPECT_EQ(failure.text, rows.at(c.file).reason);
      }
      EXPECT_EQ(failure.activities, c.activities);
      EXPECT_EQ(failure.relation, c.relation);
      continue;
    }
    quorrel::Result r = p->solve();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.failure.text, rows.at(c.file).reason);
    EXPECT_EQ(r.failure.activities, c.activities);
    EXPECT_EQ(r.failure.relation, c.relation);
    EXPECT_FALSE(p->verify());
  }
  quorrel::ReadOptions csv;
  csv.cashflows = (dir.path / "cf.csv").string();
  quorrel::Failure failure;
  EXPECT_FALSE(quorrel::read((dir.path / "cycle.gpr").string(), csv, failure));
  EXPECT_EQ(failure.kind, quorrel::FailureKind::bad_file) << failure.text;

  // In memory: the texts name the activities by index, and the added start
  // and end as such.
  struct solvecase {
    const char *what;
    std::function<void(quorrel::Project &)> build;
    Status status;
    quorrel::FailureKind kind;
    std::string text;
    std::vector<int> activities;
  } solves[] = {
      {"a cycle of positive length",
       [](quorrel::Project &p) {
         p.add_activity(2);
         p.add_activity(1);
         p.add_relation(0, 1);
         p.add_relation(1, 0, LagType::SS);
       },
       Status::infeasible,
       quorrel::FailureKind::infeasible,
       "a cycle of positive length: 1 -> 0 -> 1",
       {1, 0}},
      {"a deadline before the earliest end",
       [](quorrel::Project &p) {
         p.add_activity(4);
         p.set_deadline(3);
       },
       Status::infeasible,
       quorrel::FailureKind::infeasible,
       "the deadline cannot be met: the earliest end is 4",
       {}},
      {"an activity that the start does not reach",
       [](quorrel::Project &p) {
         for (int k = 0; k < 3; ++k) p.add_activity(1);
         p.add_relation(1, 2);
         p.set_ends(0, 2);
       },
       Status::not_connected,
       quorrel::FailureKind::not_connected,
       "the end activity has no earliest start as read: it comes through activity \"1\", which "
       "is not reached from activity \"0\" by a chain of lags",
       {1, 0}},
      {"a cost that nothing stops from moving later",
       [](quorrel::Project &p) {
         for (int k = 0; k < 3; ++k) p.add_activity(1, k == 1 ? -10.0 : 0.0);
         p.add_relation(0, 1);
         p.add_relation(0, 2);
         p.set_ends(0, 2);
       },
       Status::unbounded,
       quorrel::FailureKind::unbounded,
       "no arc limits the delay of activity \"1\", and delaying it pays",
       {1}},
  };
  for (const solvecase &c : solves) {
    SCOPED_TRACE(c.what);
    quorrel::Project p;
    c.build(p);
    quorrel::Result r = p.solve();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.failure.kind, c.kind);
    EXPECT_FALSE(r.npv);
    EXPECT_TRUE(r.starts.empty());
    EXPECT_EQ(r.failure.text, c.text);
    EXPECT_EQ(r.failure.activities, c.activities) << r.failure.text;
    EXPECT_FALSE(p.verify());
  }

  quorrel::Project p;
  p.add_activity(1);
  p.add_activity(2);
  const int id = p.add_relation(0, 1);
  struct misuse {
    const char *what;
    std::function<void()> call;
    bool outofrange; // else invalid_argument
  } misuses[] = {
      {"a negative duration", [&] { p.add_activity(-1); }, false},
      {"a duration above 100000", [&] { p.add_activity(100001); }, false},
      {"a cash flow that is not finite", [&] { p.add_activity(1, NAN); }, false},
      {"an unknown activity", [&] { p.add_relation(0, 2); }, true},
      {"a relation of one activity", [&] { p.add_relation(1, 1); }, false},
      {"a lag beyond 100000", [&] { p.add_relation(0, 1, LagType::SS, 100001); }, false},
      {"min above max", [&] { p.add_relation(0, 1, LagType::SS, 3, 2); }, false},
      {"an unknown relation", [&] { p.remove_relation(id + 1); }, true},
      {"the same end twice", [&] { p.set_ends(1, 1); }, false},
      {"an end outside", [&] { p.set_ends(0, 5); }, true},
      {"an unknown cash flow", [&] { p.set_cashflow(2, 1.0); }, true},
      {"an interest rate beyond 10", [&] { p.set_interest(11); }, false},
      {"a bad option of read",
       [&] {
         quorrel::ReadOptions o;
         o.pctneg = 101;
         quorrel::Failure f;
         quorrel::read((dir.path / "cycle.gpr").string(), o, f);
       },
       false},
  };
  for (const misuse &c : misuses) {
    SCOPED_TRACE(c.what);
    if (c.outofrange) EXPECT_THROW(c.call(), std::out_of_range);
    else EXPECT_THROW(c.call(), std::invalid_argument);
  }
  p.remove_relation(id);
  EXPECT_THROW(p.remove_relation(id), std::out_of_range);
  EXPECT_EQ(p.solve().status, Status::optimal); // the misuses left the project as it was
}

// Two threads, a Project each, solving and changing at once, give the results
// of the same work done one after the other.
TEST(LibraryParallel, TwoProjectsOnTwoThreadsGiveTheSerialResults) {
  tempdir dir;
  std::vector<std::string> files;
  for (int k = 0; k < 2; ++k) {
    testinstances::genparams g;
    g.nract = 300;
    g.maxdur = 8;
    files.push_back((dir.path / gprname(k + 1)).string());
    writefile(files.back(), testinstances::generategpr(g, 77 + static_cast<std::uint64_t>(k)));
  }
  auto work = [&](int k, std::vector<quorrel::Result> &out) {
    quorrel::Failure failure;
    quorrel::ReadOptions o;
    o.deadline_offset = 20;
    std::optional<quorrel::Project> p = quorrel::read(files[static_cast<std::size_t>(k)], o,
                                                      failure);
    if (!p) return;
    for (int step = 0; step < 12; ++step) {
      out.push_back(p->solve());
      p->set_cashflow((step * 37 + k) % p->activities(), step % 2 == 0 ? -250.0 : 300.0);
      if (step % 4 == 3) p->set_deadline_offset(20 + step);
    }
  };
  std::vector<quorrel::Result> serial[2], parallel[2];
  work(0, serial[0]);
  work(1, serial[1]);
  std::thread a(work, 0, std::ref(parallel[0])), b(work, 1, std::ref(parallel[1]));
  a.join();
  b.join();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(parallel[k].size(), 12u);
    ASSERT_EQ(serial[k].size(), 12u);
    for (std::size_t s = 0; s < serial[k].size(); ++s) {
      EXPECT_EQ(parallel[k][s].status, Status::optimal);
      EXPECT_EQ(parallel[k][s].npv, serial[k][s].npv);
      EXPECT_EQ(parallel[k][s].starts, serial[k][s].starts);
      EXPECT_EQ(parallel[k][s].iterations, serial[k][s].iterations);
    }
  }
}

} // namespace
