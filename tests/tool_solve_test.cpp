// quorrel-tool solve, run as a program: it must agree with quorrel on every
// instance, its certificate must hold on every solved schedule and fail on a
// broken one, and its csv and json must read back.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "instance/failure.h"
#include "testfiles.h"
#include "testinstances.h"

using namespace quorrel;

namespace {

namespace fs = std::filesystem;

const std::string tool = QUORREL_TOOL;

// A random network with every lag type and maximal lags that close cycles,
// some of them cutting in far enough to leave no schedule, and a resource type
// whose values the reader skips.
std::string network(unsigned seed, int nract) {
  testinstances::genparams g;
  g.nract = nract;
  g.maxdur = 6;
  g.backcut = 2;
  g.nrres = 1;
  return testinstances::generategpr(g, seed);
}

// The bundled examples/D<n>.gpr under their own numbers (below 100), networks
// of the test's own as D101.gpr ... D116.gpr, an activity that nothing reaches
// in D117.gpr, no D118.gpr, and D121.gpr ... D130.gpr from quorrel-tool
// generate, with maximal lags.
constexpr int lastnumber = 130;

std::string gprname(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "D%d.gpr", k);
  return name;
}

std::vector<std::string> batch(const fs::path &dir) {
  std::vector<std::string> files;
  for (int k = 1; k < 100; ++k) {
    fs::path example = fs::path(QUORREL_SOURCE_DIR) / "examples" / gprname(k);
    if (!fs::exists(example)) continue;
    fs::copy_file(example, dir / gprname(k));
    files.push_back(gprname(k));
  }
  EXPECT_FALSE(files.empty()) << "no examples";
  for (int k = 101; k <= 116; ++k) writefile(dir / gprname(k), network(k, 3 * k - 296));
  writefile(dir / "D117.gpr", "4 0\n0 1 2 1 3 0\n2 1 4 1 3 0\n3 1 4 1 3 0\n0 0\n");
  const std::string generate = std::string(QUORREL_TOOL) + " generate --maxlags 0.3 --out '" +
                               dir.string() + "'";
  EXPECT_EQ(runcommand(dir, generate + " --activities 12 --count 5 --first 121 --seed 6").status,
            0);
  EXPECT_EQ(runcommand(dir, generate + " --activities 60 --count 5 --first 126 --seed 7").status,
            0);
  for (int k = 101; k <= lastnumber; ++k)
    if (k <= 118 || k > 120) files.push_back(gprname(k));
  return files;
}

std::string joined(const std::vector<std::string> &files) {
  std::string s;
  for (const std::string &f : files) s += " " + f;
  return s;
}

// csv: a header line, then rows of fields; quoted fields may hold commas.
using record = std::map<std::string, std::string>;

std::vector<record> parsecsv(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (quoted) {
      if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') field += text[++k];
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
    } else {
      field += c;
    }
  }
  EXPECT_TRUE(field.empty() && row.empty()) << "the csv does not end with a line end";
  std::vector<record> records;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].size(), rows[0].size()) << "csv row " << r;
    record rec;
    for (std::size_t k = 0; k < rows[0].size() && k < rows[r].size(); ++k)
      rec[rows[0][k]] = rows[r][k];
    records.push_back(rec);
  }
  return records;
}

// json: just enough of it for the tool's document.
struct json {
  enum kind { null, boolean, number, string, array, object } type = null;
  double num = 0;
  std::string text; // a string, or the digits of a number as written
  std::vector<json> items;
  std::map<std::string, json> fields;
  const json &operator[](const std::string &key) const {
    static const json none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
  }
};

struct jsonparser {
  const std::string &s;
  std::size_t k = 0;
  bool failed = false;

  void space() {
    while (k < s.size() && (s[k] == ' ' || s[k] == '\n' || s[k] == '\t' || s[k] == '\r')) ++k;
  }
  bool take(char c) {
    space();
    if (k < s.size() && s[k] == c) {
      ++k;
      return true;
    }
    return false;
  }
  void fail() { failed = true; }
  std::string str() {
    std::string out;
    if (!take('"')) return fail(), out;
    while (k < s.size() && s[k] != '"') {
      if (s[k] == '\\' && k + 1 < s.size()) {
        char e = s[++k];
        if (e == 'u' && k + 4 < s.size()) {
          out += static_cast<char>(std::stoi(s.substr(k + 1, 4), nullptr, 16));
          k += 4;
        } else {
          out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      } else if (static_cast<unsigned char>(s[k]) < 0x20) {
        fail();
      } else {
        out += s[k];
      }
      ++k;
    }
    if (!take('"')) fail();
    return out;
  }
  json value() {
    json v;
    space();
    if (k >= s.size()) return fail(), v;
    char c = s[k];
    if (c == '{') {
      ++k;
      v.type = json::object;
      if (take('}')) return v;
      do {
        std::string key = str();
        if (!take(':')) fail();
        v.fields[key] = value();
      } while (!failed && take(','));
      if (!take('}')) fail();
    } else if (c == '[') {
      ++k;
      v.type = json::array;
      if (take(']')) return v;
      do v.items.push_back(value());
      while (!failed && take(','));
      if (!take(']')) fail();
    } else if (c == '"') {
      v.type = json::string;
      v.text = str();
    } else if (s.compare(k, 4, "null") == 0) {
      k += 4;
    } else if (s.compare(k, 4, "true") == 0 || s.compare(k, 5, "false") == 0) {
      v.type = json::boolean;
      v.num = s[k] == 't';
      k += s[k] == 't' ? 4 : 5;
    } else {
      std::size_t from = k;
      if (k < s.size() && s[k] == '-') ++k;
      while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.' ||
                              s[k] == 'e' || s[k] == 'E' || s[k] == '+' || s[k] == '-'))
        ++k;
      if (k == from) return fail(), v;
      v.type = json::number;
      v.text = s.substr(from, k - from);
      v.num = std::strtod(v.text.c_str(), nullptr);
    }
    return v;
  }
};

json parsejson(const std::string &text) {
  jsonparser p{text};
  json v = p.value();
  p.space();
  EXPECT_FALSE(p.failed) << "malformed json near byte " << p.k;
  EXPECT_EQ(p.k, text.size()) << "text after the json document";
  return v;
}

// What the program's results file says of each instance number.
struct programrecord {
  std::string status, nriter, npv;
};

std::map<int, programrecord> programresults(const std::string &output) {
  std::map<int, programrecord> results;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int number;
    if (!(fields >> number)) continue; // blank, or the statistics
    programrecord r;
    std::string first;
    fields >> first;
    if (std::isdigit(static_cast<unsigned char>(first[0]))) {
      r.status = "optimal";
      r.nriter = first;
      fields >> r.npv;
    } else {
      std::string text = first, rest;
      std::getline(fields, rest);
      text += rest;
      for (int f = static_cast<int>(failure::notfound); f <= static_cast<int>(failure::unbounded);
           ++f)
        if (text == describe(static_cast<failure>(f)).record)
          r.status = describe(static_cast<failure>(f)).status;
      EXPECT_FALSE(r.status.empty()) << "unknown record: " << line;
    }
    results[number] = r;
  }
  return results;
}

std::string twodecimals(const std::string &exact) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::strtod(exact.c_str(), nullptr));
  return text;
}

struct parameters {
  int pctneg, offset;
  const char *interest;
};

void PrintTo(const parameters &a, std::ostream *os) {
  *os << a.pctneg << "% negative, offset " << a.offset << ", interest " << a.interest;
}

std::string parametername(const testing::TestParamInfo<parameters> &tp) {
  std::string interest = tp.param.interest;
  for (char &c : interest)
    if (c == '.') c = '_';
  return "Negative" + std::to_string(tp.param.pctneg) + "Offset" + std::to_string(tp.param.offset) +
         "Interest" + interest;
}

class ToolAgreesWithProgram : public testing::TestWithParam<parameters> {};

// Status, iteration count and NPV to the program's last printed digit, for
// every instance of the batch: the two read, draw and search alike.
TEST_P(ToolAgreesWithProgram, OnTheExamplesAndAGeneratedBatch) {
  const parameters &a = GetParam();
  tempdir dir;
  std::vector<std::string> files = batch(dir.path);

  std::string answers = "1\n" + std::to_string(lastnumber) + "\n" + std::to_string(a.pctneg) +
                        "\n" + std::to_string(a.offset) + "\n" + a.interest + "\n";
  writefile(dir.path / "answers.txt", answers);
  ASSERT_EQ(runcommand(dir.path, std::string(QUORREL_BINARY) + " < answers.txt 2>/dev/null").status,
            0);
  std::map<int, programrecord> expected = programresults(readfile(dir.path / "output.txt"));
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(lastnumber));

  outcome got = runcommand(dir.path, tool + " solve --format csv --pctneg " +
                                         std::to_string(a.pctneg) + " --deadline-offset " +
                                         std::to_string(a.offset) + " --interest " + a.interest +
                                         joined(files) + " 2>/dev/null");
  std::vector<record> rows = parsecsv(got.out);
  ASSERT_EQ(rows.size(), files.size());
  std::size_t solved = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const record &r = rows[k];
    SCOPED_TRACE(files[k]);
    EXPECT_EQ(r.at("file"), files[k]);
    const programrecord &e = expected[std::stoi(files[k].substr(1))];
    EXPECT_EQ(r.at("status"), e.status);
    if (e.status != "optimal") continue;
    ++solved;
    EXPECT_EQ(r.at("nriter"), e.nriter);
    EXPECT_EQ(twodecimals(r.at("npv")), e.npv);
  }
  EXPECT_EQ(got.status, solved == files.size() ? 0 : 1);
  // The batch must not degenerate: most instances solve, and some do not.
  EXPECT_GE(solved, files.size() / 2);
  EXPECT_LT(solved, files.size());
}

INSTANTIATE_TEST_SUITE_P(Parameters, ToolAgreesWithProgram,
                         testing::Values(parameters{50, 10, "0.01"}, parameters{50, 0, "0.01"},
                                         parameters{100, 4, "0.05"}, parameters{20, 30, "0.002"}),
                         parametername);

// The certificate holds on every schedule the tool solves, and fails on one that
// the test-only hook has broken after the solve.
TEST(ToolSolve, CertificatePassesOnSolvedSchedulesAndFailsOnABrokenOne) {
  tempdir dir;
  std::vector<std::string> files = batch(dir.path);
  std::vector<record> all = parsecsv(
      runcommand(dir.path, tool + " solve --format csv --verify --deadline-offset 10" +
                               joined(files) + " 2>/dev/null")
          .out);
  std::vector<std::string> solvable;
  for (const record &r : all) {
    EXPECT_EQ(r.at("certificate"), r.at("status") == "optimal" ? "passed" : "") << r.at("file");
    if (r.at("status") == "optimal") solvable.push_back(r.at("file"));
  }
  ASSERT_GE(solvable.size(), 10u);

  outcome good = runcommand(dir.path,
                            tool + " solve --verify --deadline-offset 10" + joined(solvable));
  EXPECT_EQ(good.status, 0) << good.out;

  outcome broken = runcommand(dir.path, tool +
                                            " solve --format csv --verify --deadline-offset 10 "
                                            "--break-schedule-for-test" +
                                            joined(solvable) + " 2>/dev/null");
  EXPECT_EQ(broken.status, 1);
  std::vector<record> rows = parsecsv(broken.out);
  ASSERT_EQ(rows.size(), solvable.size());
  for (const record &r : rows) {
    EXPECT_EQ(r.at("certificate"), "failed") << r.at("file");
    EXPECT_EQ(r.at("reason").rfind("certificate: ", 0), 0u) << r.at("reason");
  }
}

// The same batch as csv and as json, with the schedules: both read back to the
// same values, and every schedule adds up to its NPV.
TEST(ToolSolve, CsvAndJsonReadBackToTheSameSchedules) {
  tempdir dir;
  std::vector<std::string> files = batch(dir.path);
  const std::string options = " solve --schedule --verify --pctneg 40 --deadline-offset 6";
  std::vector<record> csv = parsecsv(
      runcommand(dir.path, tool + options + " --format csv" + joined(files) + " 2>/dev/null").out);
  json doc = parsejson(
      runcommand(dir.path, tool + options + " --format json" + joined(files) + " 2>/dev/null").out);
  ASSERT_EQ(doc.type, json::array);
  ASSERT_EQ(doc.items.size(), files.size());

  std::size_t row = 0; // a solved instance has one csv row per activity, any other one row
  for (std::size_t k = 0; k < files.size(); ++k) {
    const json &x = doc.items[k];
    SCOPED_TRACE(files[k]);
    ASSERT_LT(row, csv.size());
    EXPECT_EQ(x["file"].text, files[k]);
    EXPECT_EQ(csv[row].at("file"), files[k]);
    EXPECT_EQ(csv[row].at("status"), x["status"].text);
    if (x["status"].text != "optimal") {
      EXPECT_EQ(x["npv"].type, json::null);
      EXPECT_FALSE(x["reason"].text.empty());
      EXPECT_EQ(csv[row].at("reason"), x["reason"].text);
      EXPECT_EQ(csv[row].at("activity"), "");
      ++row;
      continue;
    }
    EXPECT_EQ(x["certificate"].text, "passed");
    const int n = static_cast<int>(x["activities"].num);
    const json &schedule = x["schedule"];
    ASSERT_EQ(schedule.items.size(), static_cast<std::size_t>(n));
    double sum = 0, size = 0;
    for (int i = 0; i < n; ++i, ++row) {
      const json &a = schedule.items[i];
      const record &c = csv[row];
      EXPECT_EQ(c.at("npv"), x["npv"].text);
      EXPECT_EQ(c.at("nriter"), x["nriter"].text);
      EXPECT_EQ(c.at("deadline"), x["deadline"].text);
      for (const char *field :
           {"activity", "duration", "cashflow", "start", "finish", "discounted"})
        EXPECT_EQ(c.at(field), a[field].text) << field << " of activity " << i;
      EXPECT_EQ(a["activity"].num, i + 1); // as the .gpr file numbers them
      EXPECT_EQ(a["finish"].num, a["start"].num + a["duration"].num);
      if (i == n - 1) {
        EXPECT_LE(a["start"].num, x["deadline"].num);
      }
      EXPECT_DOUBLE_EQ(a["discounted"].num, a["cashflow"].num * std::exp(-0.01 * a["finish"].num));
      if (i > 0) sum += a["discounted"].num;
      size += std::fabs(a["discounted"].num);
    }
    EXPECT_NEAR(sum, x["npv"].num, 1e-12 * size);
  }
  EXPECT_EQ(row, csv.size());
}

// An instance of more activities than the program's 1000: the tool makes room
// for the largest file it is given.
TEST(ToolSolve, SolvesAnInstanceBeyondTheProgramsCapacity) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", network(7, 1200));
  outcome got = runcommand(dir.path,
                           tool + " solve --format csv --verify --deadline-offset 20 D1.gpr");
  std::vector<record> rows = parsecsv(got.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("activities"), "1200");
  // The random backward lags may leave no schedule; the tables must not be the limit.
  EXPECT_NE(rows[0].at("status"), describe(failure::toomany).status);
}

// The drawn cash flows come from seed 0, the program's, unless
// --cashflow-seed names another: the same seed draws the same cash flows, and
// another draws others, each still a whole number of 1 to 500 on a real
// activity and 0 on the two dummies. Every row names the seed it was drawn
// from, in csv and in json.
TEST(ToolSolve, CashFlowSeedDrawsAnotherSetOfCashFlows) {
  tempdir dir;
  fs::copy_file(fs::path(QUORREL_SOURCE_DIR) / "examples" / "D3.gpr", dir.path / "D3.gpr");
  auto cashflows = [&](const std::string &options) {
    outcome got = runcommand(dir.path, tool + " solve --format csv --schedule D3.gpr" + options);
    EXPECT_EQ(got.status, 0) << options;
    const std::string seed = options.empty() ? "0" : options.substr(options.rfind(' ') + 1);
    std::vector<std::string> cf;
    for (const record &r : parsecsv(got.out)) {
      EXPECT_EQ(r.at("cashflowseed"), seed) << options;
      cf.push_back(r.at("cashflow") + " " + r.at("npv"));
    }
    json doc = parsejson(runcommand(dir.path, tool + " solve --format json D3.gpr" + options).out);
    EXPECT_EQ(doc.items.at(0)["cashflowseed"].text, seed) << options;
    return cf;
  };
  const std::vector<std::string> drawn = cashflows("");
  ASSERT_EQ(drawn.size(), 15u);
  EXPECT_EQ(cashflows(" --cashflow-seed 0"), drawn);
  const std::vector<std::string> other = cashflows(" --cashflow-seed 7");
  ASSERT_EQ(other.size(), drawn.size());
  EXPECT_NE(other, drawn);
  EXPECT_EQ(cashflows(" --cashflow-seed 7"), other);
  for (std::size_t i = 0; i < other.size(); ++i) {
    const int cf = std::stoi(other[i]);
    if (i == 0 || i + 1 == other.size()) EXPECT_EQ(cf, 0);
    else EXPECT_TRUE(cf != 0 && std::abs(cf) <= 500) << i << ": " << cf;
  }
}

// A discounted cash flow that rounds to zero shows as 0.00 in the schedule
// table, not as -0.00: a cash flow of -0.001 received at time 7.
TEST(ToolSolve, ATinyNegativeTermShowsAsZero) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", "3 0\n0 1 2 1 3 0\n2 1 3 1 3 0\n0 0\n");
  writefile(dir.path / "cf.csv", "2,-0.001\n");
  outcome got = runcommand(dir.path, tool + " solve D1.gpr --cashflows cf.csv --schedule "
                                            "--deadline-offset 5");
  EXPECT_EQ(got.status, 0);
  EXPECT_NE(got.out.find("\n           2         2     -0.001         5         7          0.00  "),
            std::string::npos)
      << got.out;
  EXPECT_EQ(got.out.find("-0.00\n"), std::string::npos) << got.out;
  EXPECT_EQ(got.out.find(" -0.00 "), std::string::npos) << got.out;
}

// A file that is not solved, or whose certificate fails, gets one line on
// standard error naming it and the fault in every format, so that rows sent
// to a file or a pipe still leave the reason at the terminal.
TEST(ToolSolve, EachFaultIsNamedOnStandardErrorInEveryFormat) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", "3 0\n0 1 2 1 3 0\n2 1 3 1 3 0\n0 0\n");
  writefile(dir.path / "cycle.json",
            R"({"activities": [{"id": "a", "duration": 3}, {"id": "b", "duration": 2}],
                "relations": [{"from": "a", "to": "b"}, {"from": "b", "to": "a", "min": 1}]})");
  for (const char *format : {"table", "csv", "json"}) {
    SCOPED_TRACE(format);
    outcome got = runtool(dir.path,
                          std::string("solve missing.gpr D1.gpr cycle.json --format ") + format);
    EXPECT_EQ(got.status, 1);
    const std::string first = "missing.gpr: not a file or folder\n";
    EXPECT_EQ(got.err.substr(0, first.size()), first);
    EXPECT_EQ(got.err.substr(first.size()).rfind("cycle.json: a cycle of positive length: ", 0), 0u)
        << got.err;
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 2) << got.err;
    got = runtool(dir.path, std::string("solve D1.gpr --verify --break-schedule-for-test "
                                        "--format ") +
                                format);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err.rfind("D1.gpr: certificate: ", 0), 0u) << got.err;
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
  }
}

// An option holds over a project file's own value in solve, check and sweep
// alike, and standard error says so, once per value; a file without such a
// value gets no word.
TEST(ToolSolve, OptionsHoldOverTheFilesValuesAndSaySo) {
  tempdir dir;
  // The earliest end is 8; the file's deadline 20 lies 12 above it.
  const std::string activities = R"("activities": [{"id": "a", "duration": 3, "cashflow": -100},
                                                   {"id": "b", "duration": 5, "cashflow": 300}],
                                    "relations": [{"from": "a", "to": "b"}])";
  writefile(dir.path / "own.json", "{\"deadline\": 20, \"interest\": 0.001, " + activities + "}");
  writefile(dir.path / "plain.json", "{" + activities + "}");
  const std::string offset = "own.json: --deadline-offset 30 holds over the file's deadline 20\n";
  const struct {
    std::string arguments, out, err;
  } cases[] = {
      {"solve own.json --format csv --deadline-offset 30", ",38,30,0.001,given,given,", offset},
      {"sweep own.json --deadline-offset 30", "\nown.json,38,30,0.001,given,given,optimal,",
       offset},
      {"check own.json --deadline-offset 30", "38 with offset 30: can be met", offset},
      {"solve own.json --format csv --deadline 15 --interest 0.02", ",15,7,0.02,given,",
       "own.json: --deadline 15 holds over the file's deadline 20\n"
       "own.json: --interest 0.02 holds over the file's interest 0.001\n"},
      {"sweep own.json --deadline 10:12 --interest 0.01", "\nown.json,12,4,0.01,given,",
       "own.json: --deadline 10:12 holds over the file's deadline 20\n"
       "own.json: --interest 0.01 holds over the file's interest 0.001\n"},
      {"solve own.json --format csv", ",20,12,0.001,given,", ""},
      {"sweep own.json", "\nown.json,20,12,0.001,given,", ""},
      {"check own.json", "20 with offset 12: can be met", ""},
      {"solve plain.json --format csv --deadline-offset 3 --interest 0.02", ",11,3,0.02,given,",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments);
    outcome got = runtool(dir.path, c.arguments);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_NE(got.out.find(c.out), std::string::npos) << got.out;
    EXPECT_EQ(got.err, c.err);
  }
}

struct usagecase {
  const char *name;
  const char *arguments;
  int status;
  const char *message; // on standard error
};

void PrintTo(const usagecase &c, std::ostream *os) { *os << "solve " << c.arguments; }

class ToolSolveUsage : public testing::TestWithParam<usagecase> {};

TEST_P(ToolSolveUsage, EndsWithItsStatusAndSaysWhy) {
  tempdir dir;
  writefile(dir.path / "D1.gpr", goodfile);
  writefile(dir.path / "bad.gpr", "3 0\n0 1 2 1 1 0\n2 x\n");
  outcome got = runcommand(dir.path, tool + " solve " + GetParam().arguments + " 2> stderr.txt");
  EXPECT_EQ(got.status, GetParam().status);
  EXPECT_NE(readfile(dir.path / "stderr.txt").find(GetParam().message), std::string::npos)
      << readfile(dir.path / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolSolveUsage,
    testing::Values(
        usagecase{"NoFile", "", 2, "no instance file"},
        usagecase{"UnknownFormat", "D1.gpr --format xml", 2, "--format"},
        usagecase{"PercentageOutOfRange", "D1.gpr --pctneg 101", 2, "--pctneg"},
        usagecase{"MissingValue", "D1.gpr --deadline-offset", 2, "--deadline-offset needs a value"},
        usagecase{"UnknownOption", "D1.gpr --frobnicate", 2, "unknown option"},
        usagecase{"MissingFile", "D1.gpr D9.gpr", 1, "D9.gpr: "},
        usagecase{"MalformedFile", "bad.gpr D1.gpr", 1, "bad.gpr: line 3"},
        usagecase{"DeadlineTooEarly", "D1.gpr --deadline-offset -1", 1,
                  "the deadline cannot be met: the earliest end is 2"},
        usagecase{"BothDeadlines", "D1.gpr --deadline 9 --deadline-offset 1", 2, "not both"},
        usagecase{"NoJobs", "D1.gpr --jobs 0", 2, "--jobs"},
        usagecase{"ShardBeyondParts", "D1.gpr --shard 5/4", 2, "--shard is K/N"},
        usagecase{"ShardZero", "D1.gpr --shard 0/4", 2, "--shard is K/N"},
        usagecase{"ShardNotAFraction", "D1.gpr --shard 2", 2, "--shard is K/N"}),
    [](const testing::TestParamInfo<usagecase> &tp) { return std::string(tp.param.name); });

// All UBO1000 instances (1002 activities each) solve, and every schedule carries
// a certificate of optimality.
TEST(ToolSolveBenchmarks, EveryUbo1000InstanceSolvesWithACertificate) {
  const fs::path folder = fs::path(QUORREL_BENCHMARKS) / "UBO1000";
  if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not there";
  std::vector<std::string> files;
  for (const auto &e : fs::directory_iterator(folder))
    if (formatof(e.path().string()).format == fileformat::sch)
      files.push_back("'" + e.path().string() + "'");
  ASSERT_FALSE(files.empty());
  tempdir dir;
  outcome got = runcommand(dir.path, tool + " solve --format csv --verify" + joined(files));
  EXPECT_EQ(got.status, 0);
  std::vector<record> rows = parsecsv(got.out);
  ASSERT_EQ(rows.size(), files.size());
  for (const record &r : rows) {
    EXPECT_EQ(r.at("status"), "optimal") << r.at("file") << ": " << r.at("reason");
    EXPECT_EQ(r.at("activities"), "1002") << r.at("file");
    EXPECT_EQ(r.at("certificate"), "passed") << r.at("file") << ": " << r.at("reason");
  }
}

} // namespace
