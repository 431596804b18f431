// quorrel-bench: the program's solve side by side with COIN-OR Clp on the
// strongest linear program of each instance (bench/solvelp.cpp), and whole runs
// of the programs side by side.
//
//   quorrel-bench write DIR NRACT COUNT   the generated set of the table, as D1..DCOUNT.gpr
//   quorrel-bench table [options]         search against Clp in one process, per instance
//   quorrel-bench whole [options]         whole runs: quorrel, the LP run, the plain read
//   quorrel-bench scale [options]         generated networks of growing size, tool and Clp
//   quorrel-bench threads [options]       whole runs of quorrel at several worker counts
//
// Every NPV of the search must agree with Clp's to 1e-9 relative.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/network.h"
#include "bench/runprocess.h"
#include "formats/inputformats.h"
#include "instance/prepare.h"
#include "instance/readgpr.h"
#include "search/resetsearch.h"
#include "search/search.h"
#include "tests/testinstances.h"

using namespace quorrel;

namespace {

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

double seconds(clk::time_point a, clk::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Interpolates linearly between the two nearest sorted values: for {1, 2, 3, 4} and q = 0.9, pos
// is 2.7 and the result 3 + 0.7 * (4 - 3) = 3.7. The vector is taken by value because it is sorted
// here. An empty one gives 0.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  double pos = q * static_cast<double>(v.size() - 1);
  std::size_t lo = static_cast<std::size_t>(pos);
  // At q = 1, lo is already the last index; the limit keeps hi inside the vector.
  std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (pos - static_cast<double>(lo)) * (v[hi] - v[lo]);
}
double median(const std::vector<double> &v) { return quantile(v, 0.5); }

// Least-squares slope of log y over log x.
double slope(const std::vector<std::pair<double, double>> &xy) {
  // The slope is the exponent of a power law: (100, 1) and (1000, 100) give 2. Both coordinates
  // must be positive, since their logarithms are taken.
  double mx = 0, my = 0;
  for (auto [x, y] : xy) {
    mx += std::log(x);
    my += std::log(y);
  }
  mx /= static_cast<double>(xy.size());
  my /= static_cast<double>(xy.size());
  double sxy = 0, sxx = 0;
  for (auto [x, y] : xy) {
    sxy += (std::log(x) - mx) * (std::log(y) - my);
    sxx += (std::log(x) - mx) * (std::log(x) - mx);
  }
  // With a single distinct x there is no slope, and sxx is 0; NaN says so instead of a division by
  // zero.
  return sxx > 0 ? sxy / sxx : std::nan("");
}

// The difference is measured against a, so the order of the arguments matters. The floor makes two
// zeros give 0, while a zero a with a nonzero b gives a huge value that fails any tolerance used
// here.
double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(a), 1e-300); }

// One choice of the run's parameters. pctneg and dlextra shape the instance when it is prepared,
// and interest goes to the solvers, so both sides of a comparison must be given the same setting.
struct setting {
  const char *name;
  int pctneg, dlextra;
  double interest;
};
const setting base{"base", 50, 10, 0.01}, hard{"hard", 50, 1000, 0.05};

// What a user would type at the prompts, one answer a line: first instance, last instance, then
// the setting. For 100 files under base this is 1, 100, 50, 10, 0.01.
std::string answers(int count, const setting &g) {
  char text[128];
  std::snprintf(text, sizeof text, "1\n%d\n%d\n%d\n%g\n", count, g.pctneg, g.dlextra, g.interest);
  return text;
}

// Instances held as .gpr text, so that they can be parsed again for each repetition or written out
// as files. texts[k] becomes file D(k+1).gpr. capacity is the number of activities the tables must
// be built for.
struct instanceset {
  std::string name;
  int nract = 0; // activities (for the growth fit); 0 when they vary
  int capacity = programmaxact;
  std::vector<std::string> texts;
};

// The file name of instance k, without a string concatenation that GCC 12
// warns about falsely (-Wrestrict).
std::string gprname(std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "D%zu.gpr", k);
  return name;
}

// Overwrites files of the same names but leaves others in the folder; a caller that needs a clean
// folder empties it first.
void writeset(const instanceset &set, const fs::path &dir) {
  fs::create_directories(dir);
  for (std::size_t k = 0; k < set.texts.size(); ++k) {
    std::ofstream f(dir / gprname(k + 1), std::ios::binary);
    f << set.texts[k];
  }
}

// The seed depends only on the size and the index: generated(100, 3) uses 10000300 to 10000302. A
// repeated run therefore gets the same instances, and a larger count extends the smaller set
// without changing it.
instanceset generated(int nract, int count) {
  instanceset set;
  set.name = "gen" + std::to_string(nract);
  set.nract = nract;
  testinstances::genparams gp;
  gp.nract = nract;
  for (int k = 0; k < count; ++k)
    set.texts.push_back(
        testinstances::generategpr(gp, static_cast<std::uint64_t>(nract * 100003 + k)));
  return set;
}

// Fills set with the folder's .sch files converted to .gpr text. False when the folder is missing
// or nothing in it could be converted; a single file that fails to convert is skipped.
bool benchmarkset(const fs::path &folder, const std::string &name, instanceset &set) {
  if (!fs::is_directory(folder)) return false;
  std::vector<std::pair<int, fs::path>> files;
  for (const auto &e : fs::directory_iterator(folder)) {
    if (formatof(e.path().string()).format != fileformat::sch) continue;
    std::string f = e.path().filename().string();
    // The number is read from the first digit of the file name on, for the sort below.
    int number = std::atoi(f.c_str() + f.find_first_of("0123456789"));
    files.push_back({number, e.path()});
  }
  // Directory order is unspecified. Sorting by number puts 2 before 10, and equal numbers fall
  // back to the path, so that the set has the same order on each run.
  std::sort(files.begin(), files.end());
  set.name = name;
  int most = 0;
  for (const auto &[number, path] : files) {
    std::string text;
    if (!testinstances::schtogpr(path.c_str(), text)) continue;
    // The converted text begins with its activity count, so atoi on the whole text reads just that
    // number.
    most = std::max(most, std::atoi(text.c_str()));
    set.texts.push_back(std::move(text));
  }
  // A set with larger instances raises the capacity above what the program itself holds; the whole
  // runs leave such sets out.
  set.capacity = std::max(programmaxact, most);
  return !set.texts.empty();
}

// ---- table: the search and Clp in one process, instance by instance ----

// The program's reading of an instance: the reader, then cash flows, earliest
// starts, deadline and normalised lags, as for an instance it accepts.
bool loadtext(project &p, const std::string &text, const setting &g, diagnosis &d) {
  // Reading must come first, since prepare works on the network that readgpr puts in p. On failure
  // d is handed to both steps for the reason.
  p.in.openmemory(text.data(), text.size());
  if (!readgpr(p, p.in, d)) return false;
  preparation w; // cash flows drawn from seed 0
  w.pctneg = g.pctneg;
  w.offset = g.dlextra;
  preparedtimes times;
  return prepare(p, w, times, d);
}

// The vectors run in parallel: entry k of each belongs to the same instance. Only instances solved
// by both sides add entries, so failed ones count in failed and leave the medians untouched.
struct setresult {
  int instances = 0, failed = 0, disagree = 0;
  std::vector<double> search, clp, ratio, nriter, clpiter, rows, columns;
  double maxrel = 0.0;
};

// One set under one setting: every instance solved by both, `reps` times,
// alternating. The search's time is solve() (its earliest starts, tree and
// iterations); Clp's is solvelp() (latest starts, model, load, dual simplex).
// Both start from an instance as read.
void measure(const instanceset &set, const setting &g, int reps, setresult &out) {
  // The tables outlive the call and are rebuilt only when the capacity changes, so consecutive
  // sets of equal capacity share them and their allocation stays outside the measured times.
  static std::unique_ptr<project> p;
  static std::unique_ptr<searchstate> s;
  if (!p || p->maxact != set.capacity) {
    p = std::make_unique<project>(set.capacity);
    s = std::make_unique<searchstate>(set.capacity);
  }
  const lpsetting lg{g.pctneg, g.dlextra, g.interest};
  for (const std::string &text : set.texts) {
    network net;
    std::string why;
    diagnosis d;
    // Each side has its own reader, and both must accept the text. If either refuses, the instance
    // counts as one failure and nothing is timed.
    if (!readnetwork(text.data(), text.size(), lg, net, why) || !loadtext(*p, text, g, d)) {
      ++out.failed;
      continue;
    }
    std::vector<double> tq, tc;
    bool solved = true;
    lpresult lp;
    for (int r = 0; r < reps && solved; ++r) {
      // The first repetition uses the load made above; later ones load the text again, before the
      // clock starts, so that no search begins from what the previous one left in p. net is read
      // once and passed to each solvelp call.
      if (r > 0) loadtext(*p, text, g, d);
      s->fitarcs(p->nrarcs()); // before the clock, as the program does
      auto t0 = clk::now();
      solved = solve(*p, *s, g.interest, d);
      // One reading ends the search's time and starts Clp's, so the two run back to back under the
      // same machine conditions.
      auto t1 = clk::now();
      lp = solvelp(net, g.interest);
      auto t2 = clk::now();
      tq.push_back(seconds(t0, t1));
      tc.push_back(seconds(t1, t2));
    }
    // A failed search ends the repetitions at once, while lp holds the result of the last
    // repetition made. Either failure drops the instance from the medians.
    if (!solved || !lp.optimal) {
      ++out.failed;
      continue;
    }
    ++out.instances;
    double rel = relative(s->npv, lp.npv);
    // Written as a negation so that a NaN, for which every comparison is false, counts as a
    // disagreement.
    if (!(rel <= 1e-9)) ++out.disagree;
    // An infinite difference has been counted above; keeping it out lets the printed maximum
    // describe the finite ones.
    if (std::isfinite(rel)) out.maxrel = std::max(out.maxrel, rel);
    double mq = median(tq), mc = median(tc);
    out.search.push_back(mq);
    out.clp.push_back(mc);
    // How many times longer Clp took: 4 ms against 0.2 ms gives 20. The floor of one nanosecond
    // keeps the quotient finite when the clock shows no time for the search.
    out.ratio.push_back(mc / std::max(mq, 1e-9));
    out.nriter.push_back(s->nriter);
    out.clpiter.push_back(lp.iterations);
    out.rows.push_back(lp.rows);
    out.columns.push_back(lp.columns);
  }
}

// One structure serves all commands, each reading the members it needs. The defaults hold unless
// parse replaces them; count is the exception, as parse lowers it for scale before reading the
// options.
struct options {
  int count = 100, reps = 5, runs = 5, files = 1000, instances = 10000;
  std::vector<int> sizes{1000, 10000, 20000, 100000};
  fs::path sets = fs::path(QUORREL_SOURCE_DIR) / ".." / "shared" / "benchmarks";
  fs::path work = "bench-work";
  std::string only;
};

std::vector<instanceset> benchmarksets(const options &o) {
  std::vector<instanceset> all;
  for (const char *name : {"UBO500", "UBO1000"}) {
    instanceset set;
    if (benchmarkset(o.sets / name, name, set)) {
      // The set is sorted by number at this point, so the cut keeps the lowest-numbered instances.
      if (static_cast<int>(set.texts.size()) > o.files) set.texts.resize(o.files);
      all.push_back(std::move(set));
    } else std::fprintf(stderr, "quorrel-bench: %s not found under %s\n", name, o.sets.c_str());
  }
  return all;
}

int tablecommand(const options &o) {
  // Generated sets come first, then the benchmark sets that were found; a missing benchmark folder
  // costs a message on standard error, not the table.
  std::vector<instanceset> all;
  for (int n : {100, 500, 1000}) all.push_back(generated(n, o.count));
  for (instanceset &set : benchmarksets(o)) all.push_back(std::move(set));

  std::printf("| set | setting | instances | median nriter | search median (ms) | search p90 (ms) "
              "| Clp median (ms) | Clp/search (median) | max rel. NPV diff | LP columns, rows "
              "(median) | Clp iterations (median) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  std::vector<std::pair<double, double>> growq, growc;
  bool allagree = true;
  for (const instanceset &set : all) {
    // A substring test, so "UBO" keeps both benchmark sets and "gen" all generated ones.
    if (!o.only.empty() && set.name.find(o.only) == std::string::npos) continue;
    for (const setting &g : {base, hard}) {
      setresult r;
      measure(set, g, o.reps, r);
      // A failed instance spoils the verdict just as a wrong NPV does, because nothing was
      // compared for it.
      if (r.disagree > 0 || r.failed > 0) allagree = false;
      if (set.nract > 0 && &g == &base)
        for (std::size_t k = 0; k < r.search.size(); ++k) {
          growq.push_back({set.nract, r.search[k]});
          growc.push_back({set.nract, r.clp[k]});
        }
      // Stays empty for a row without trouble, so the instance count stands alone; otherwise the
      // counts follow it in the same cell.
      char note[64] = "";
      if (r.failed > 0 || r.disagree > 0)
        std::snprintf(note, sizeof note, " (%d failed, %d disagree)", r.failed, r.disagree);
      // Times are kept in seconds and scaled to milliseconds only here. The columns go before the
      // rows, as in the heading.
      std::printf(
          "| %s | %s | %d%s | %.0f | %.4f | %.4f | %.3f | %.1f | %.1e | %.0f, %.0f | %.0f |\n",
          set.name.c_str(), g.name, r.instances, note, median(r.nriter), 1e3 * median(r.search),
          1e3 * quantile(r.search, 0.9), 1e3 * median(r.clp), median(r.ratio), r.maxrel,
          median(r.columns), median(r.rows), median(r.clpiter));
      std::fflush(stdout);
    }
  }
  if (growq.size() >= 2)
    std::printf("\nGrowth, generated 100 to 1000 activities (base setting, least squares over all "
                "instances): search time ~ n^%.2f, Clp time ~ n^%.2f\n",
                slope(growq), slope(growc));
  std::printf("\n%s\n", allagree ? "All NPVs agree with Clp to 1e-9 relative."
                                 : "SOME INSTANCES FAILED OR DISAGREE (see the table).");
  // The verdict is also the exit status, so that a script can tell agreement (0) from failure or
  // disagreement (1).
  return allagree ? 0 : 1;
}

// ---- whole runs ----

// A record of output.txt or lp-output.txt: number, iterations, NPV and
// seconds, nothing after them; the statistics lines that follow quorrel's
// records, and the LP's failures, have other shapes.
struct record {
  int iter;
  double npv, seconds;
};

// The records of `file` by number.
std::map<int, record> records(const fs::path &file) {
  // A missing file gives an empty map, so the callers see every number as absent. If a number
  // occurs twice, the later line wins.
  std::map<int, record> out;
  std::ifstream f(file);
  std::string line;
  while (std::getline(f, line)) {
    int prob;
    record r;
    char extra;
    // The fifth conversion must fail: "3 12 45.10 0.02" converts four items and is a record, while
    // the same line with another word after it converts five and is passed over.
    if (std::sscanf(line.c_str(), "%d %d %lf %lf %c", &prob, &r.iter, &r.npv, &r.seconds, &extra) ==
        4)
      out[prob] = r;
  }
  return out;
}

// An environment entry for a child process; workercount reads this variable.
std::string workers(int k) { return "QUORREL_THREADS=" + std::to_string(k); }

// A program to run, with its measurements. wall[k] and cpu[k] belong to counted round k, which is
// what lets two entries be compared round by round. Only the threads command fills cpu. peakmb is
// -1 until the peak has been measured.
struct wholeentry {
  std::string name;
  processrun run;
  std::vector<double> wall, cpu;
  double peakmb = -1;
};

// The programs in turn, `runs` rounds after one round not counted; then one
// run each under GNU time for the peak. Ratios are taken round by round, so
// that a drift of the machine's speed falls on both sides.
void runside(std::vector<wholeentry> &e, int runs) {
  // Round -1 is the one not counted: it brings files and programs into the system's caches, so
  // that the first counted program has no cold start to pay for.
  for (int round = -1; round < runs; ++round)
    for (wholeentry &x : e) {
      processresult r = runprocess(x.run);
      if (!r.ran)
        std::fprintf(stderr, "quorrel-bench: %s did not finish cleanly\n", x.name.c_str());
      if (round >= 0) x.wall.push_back(r.seconds);
    }
  for (wholeentry &x : e) {
    // The peak is asked for on a copy and in a run of its own, so the timed rounds never include
    // the measuring wrapper.
    processrun p = x.run;
    p.peak = true;
    x.peakmb = runprocess(p).peakmb;
  }
}

// How many times longer a took than b, paired by round. Walls of 10 and 30 against 5 and 10 give
// ratios 2 and 3, hence 2.5. The shorter list decides how many rounds are used.
double medianratio(const wholeentry &a, const wholeentry &b) {
  std::vector<double> r;
  for (std::size_t k = 0; k < a.wall.size() && k < b.wall.size(); ++k)
    r.push_back(a.wall[k] / b.wall[k]);
  return median(r);
}

int wholecommand(const options &o) {
  std::vector<instanceset> sets;
  for (instanceset &set : benchmarksets(o))
    if (set.capacity <= programmaxact) sets.push_back(std::move(set)); // what quorrel holds
  sets.push_back(generated(1000, o.count));
  // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string all = std::to_string(cores);
  std::printf("| set | files | program | whole run (ms) | / plain read | LP run, 1 worker / this "
              "| LP run, %d workers / this | peak RSS (MB) |\n",
              cores);
  std::printf("|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  bool allagree = true;
  std::vector<std::string> checks;
  for (const instanceset &set : sets) {
    if (!o.only.empty() && set.name.find(o.only) == std::string::npos) continue;
    // Made absolute because the path is handed to child processes as the folder to work in.
    const fs::path dir = fs::absolute(o.work / set.name);
    // Emptying the folder removes instances of an earlier, larger set and old result files, which
    // could otherwise be read below as this run's.
    fs::remove_all(dir);
    writeset(set, dir);
    const int files = static_cast<int>(set.texts.size());
    const std::string last = std::to_string(files), where = dir.string(), in = answers(files, base);
    // The order is used by index further down: 0 and 1 are quorrel, 2 and 3 the LP run, 4 the
    // plain read that all rows are divided by.
    std::vector<wholeentry> e(5);
    e[0].name = "quorrel, 1 worker";
    e[0].run = {{QUORREL_BINARY}, where, in, "/dev/null", {workers(1)}};
    e[1].name = "quorrel, " + all + " workers";
    e[1].run = {{QUORREL_BINARY}, where, in, "/dev/null", {workers(cores)}};
    e[2].name = "LP run, 1 worker";
    // The literal 50, 10 and 0.01 repeat the values of base, which quorrel receives through
    // answers. A change to base must be made here and in the next LP entry too, or the two
    // programs solve different problems.
    e[2].run = {{QUORREL_LP, "1", last, "50", "10", "0.01", "1"}, where, "", "/dev/null", {}};
    e[3].name = "LP run, " + all + " workers";
    e[3].run = {{QUORREL_LP, "1", last, "50", "10", "0.01", all}, where, "", "/dev/null", {}};
    e[4].name = "plain read";
    e[4].run = {{QUORREL_PLAINREAD, "1", last}, where, "", "/dev/null", {}};
    runside(e, o.runs);

    // quorrel prints the NPV to two decimals: a record differs when the LP's
    // NPV rounds otherwise; the relative difference is taken from the
    // in-process search, which has every digit.
    auto q = records(dir / "output.txt");
    // Entries of one program share a results file, so what is read here comes from the last of
    // their runs, the one that measured the peak.
    auto l = records(dir / "lp-output.txt");
    int differ = 0;
    for (int k = 1; k <= files; ++k) {
      auto a = q.find(k);
      auto b = l.find(k);
      // A number absent from either file counts as a difference, so a run that stopped early
      // cannot pass.
      if (a == q.end() || b == l.end()) {
        ++differ;
        continue;
      }
      char x[64], y[64];
      std::snprintf(x, sizeof x, "%8.2lf", a->second.npv);
      std::snprintf(y, sizeof y, "%8.2lf", b->second.npv);
      // One unit in the last printed digit is allowed. 12.34 against 12.3451 prints as 12.34 and
      // 12.35, but the gap of 0.0051 is within the limit; 12.34 against 12.36 counts. The small
      // excess over 0.01 absorbs the rounding of the subtraction.
      if (std::strcmp(x, y) != 0 && std::fabs(a->second.npv - b->second.npv) > 0.0100001) ++differ;
    }
    // programmaxact is enough for each set here, as larger benchmark sets were left out above and
    // generated ones keep the default capacity.
    static std::unique_ptr<project> p;
    static std::unique_ptr<searchstate> s;
    if (!p) {
      p = std::make_unique<project>(programmaxact);
      s = std::make_unique<searchstate>(programmaxact);
    }
    double maxrel = 0;
    for (int k = 1; k <= files; ++k) {
      diagnosis d;
      auto b = l.find(k);
      // texts counts from 0 and the records from 1, hence k - 1. The load must use base, the
      // setting of the runs whose records are compared.
      if (b == l.end() || !loadtext(*p, set.texts[k - 1], base, d)) {
        ++differ;
        continue;
      }
      // The number of arcs is known only after the load, and the search needs its state fitted to
      // it, so this stands between loadtext and solve.
      s->fitarcs(p->nrarcs());
      if (!solve(*p, *s, base.interest, d)) {
        ++differ;
        continue;
      }
      // The search's NPV is the reference, so the difference is relative to it, as in the table
      // command.
      maxrel = std::max(maxrel, relative(s->npv, b->second.npv));
    }
    if (differ > 0 || !(maxrel <= 1e-9)) allagree = false;
    for (std::size_t k = 0; k < e.size(); ++k) {
      char lp1[32] = "", lpall[32] = "";
      // Only the two quorrel rows compare themselves with the LP runs; the others leave those
      // cells blank. A value above 1 means that the LP run took longer.
      if (k < 2) {
        std::snprintf(lp1, sizeof lp1, "%.1f", medianratio(e[2], e[k]));
        std::snprintf(lpall, sizeof lpall, "%.1f", medianratio(e[3], e[k]));
      }
      std::printf("| %s | %d | %s | %.1f | %.2f | %s | %s | %.1f |\n", set.name.c_str(), files,
                  e[k].name.c_str(), 1e3 * median(e[k].wall), medianratio(e[k], e[4]), lp1, lpall,
                  e[k].peakmb);
    }
    char check[200];
    std::snprintf(check, sizeof check,
                  "%s: the LP run's NPVs differ from the in-process search's by at most %.1e "
                  "relative; records that differ from quorrel's output.txt: %d",
                  set.name.c_str(), maxrel, differ);
    // Held back until the table is complete, because a line of text between two rows would break
    // the table apart.
    checks.push_back(check);
    std::fflush(stdout);
  }
  std::printf("\n");
  for (const std::string &c : checks) std::printf("%s\n", c.c_str());
  std::printf("\n%s\n", allagree ? "Every record of the LP runs agrees with quorrel's."
                                 : "SOME RECORDS DIFFER (see the table).");
  return allagree ? 0 : 1;
}

// ---- scale: generated networks of growing size ----

// D1..Dcount.gpr of `quorrel-tool generate` in `dir`. The files are kept and
// used again while the command and the generator's source are the same (the
// same options and seed give the same bytes). False when the generator fails.
bool generate(const fs::path &dir, int n, int count, int seed) {
  // These words are both the command and the first part of the stamp, so a different count, size,
  // seed or folder makes the stored stamp differ and the set is generated anew.
  std::vector<std::string> argv{QUORREL_TOOL,   "generate",
                                "--activities", std::to_string(n),
                                "--count",      std::to_string(count),
                                "--seed",       std::to_string(seed),
                                "--out",        dir.string()};
  std::ifstream source(fs::path(QUORREL_SOURCE_DIR) / "tools" / "generate.cpp");
  std::ostringstream stamp;
  for (const std::string &w : argv) stamp << w << ' ';
  // The hash of the generator's source stands in for its full text, so that an edit to the
  // generator also makes the kept files stale.
  stamp << "source "
        << std::hash<std::string>{}(std::string(std::istreambuf_iterator<char>(source), {}))
        << '\n';
  const fs::path stampfile = dir / "generated-by.txt";
  std::ifstream old(stampfile);
  // The comparison covers the whole stamp file; a match skips the generator entirely.
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == stamp.str()) return true;
  // Clearing the folder also removes the old stamp. If generation then fails or is interrupted, no
  // stamp is left and the next call starts again.
  fs::remove_all(dir);
  processrun gen{argv, "", "", "/dev/null", {}};
  if (!runprocess(gen).ran) return false;
  // Written last, after the generator has succeeded, so its presence means that the set was
  // completed.
  std::ofstream(stampfile) << stamp.str();
  return true;
}

// Splits at commas outside quotes and drops the quote characters: D1.gpr,"a,b",3 gives D1.gpr,
// then a,b, then 3. An empty line gives one empty field.
std::vector<std::string> csvfields(const std::string &line) {
  std::vector<std::string> f;
  std::string cur;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      f.push_back(cur);
      cur.clear();
    } else cur += c;
  }
  // The last field has no comma after it and is added here, even when it is empty.
  f.push_back(cur);
  return f;
}

int scalecommand(const options &o) {
  std::printf("| activities | instances | tool solve median (s) | tool peak RSS (MB) | Clp median "
              "(s) | Clp peak RSS (MB) | Clp/tool (median) | whole process per instance, tool / LP "
              "run (s) | max rel. NPV diff | median nriter |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  std::vector<std::pair<double, double>> tooltime, toolmem, clptime, clpmem;
  bool allagree = true;
  for (int n : o.sizes) {
    const fs::path dir = fs::absolute(o.work / ("scale" + std::to_string(n)));
    // Small networks solve in a millisecond or less: more of them steady the median.
    const int many = std::max(o.count, std::min(20, 100000 / n));
    const std::string count = std::to_string(many);
    // The size is also the seed. A size whose generation fails gets a row saying so and adds no
    // point to the fits.
    if (!generate(dir, n, many, n)) {
      std::printf("| %d | the generator failed | | | | | | | | |\n", n);
      std::fflush(stdout);
      continue;
    }
    // One job: the peak is that of one solve's tables, and the tool's solves
    // run one at a time as the LP run's do.
    processrun tool{{QUORREL_TOOL, "solve", "--pctneg", "50", "--deadline-offset", "10",
                     "--interest", "0.01", "--format", "csv", "--jobs", "1"},
                    dir.string(),
                    "",
                    (dir / "tool.csv").string(),
                    {},
                    true};
    // The file names follow the options as plain arguments; they carry no folder, since the tool
    // runs inside dir.
    for (int k = 1; k <= many; ++k) tool.argv.push_back(gprname(static_cast<std::size_t>(k)));
    processresult tr = runprocess(tool);
    processrun lp{
        {QUORREL_LP, "1", count, "50", "10", "0.01"}, dir.string(), "", "/dev/null", {}, true};
    // Started only after the tool has finished, so the two never compete for the machine.
    processresult lr = runprocess(lp);

    std::map<int, std::pair<double, int>> toolrows; // number -> (seconds, nriter); npv below
    std::map<int, double> toolnpv;
    std::ifstream csv(dir / "tool.csv");
    std::string line;
    // Takes the header off the stream, so that the loop below meets data rows only.
    std::getline(csv, line);
    // The columns by their names in the header line.
    std::vector<std::string> header = csvfields(line);
    auto column = [&](const char *name) {
      return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                      header.begin());
    };
    const std::size_t cfile = column("file"), cstatus = column("status"),
                      cnriter = column("nriter"), cnpv = column("npv"),
                      cseconds = column("seconds");
    while (std::getline(csv, line)) {
      std::vector<std::string> f = csvfields(line);
      // A row with another number of fields or another status is left out of the maps, and the
      // instance then counts as unsolved below.
      if (f.size() != header.size() || f[cstatus] != "optimal") continue;
      // Skips the leading D; atoi stops at the dot, so D12.gpr gives 12.
      int k = std::atoi(f[cfile].c_str() + 1);
      toolrows[k] = {std::atof(f[cseconds].c_str()), std::atoi(f[cnriter].c_str())};
      toolnpv[k] = std::atof(f[cnpv].c_str());
    }
    auto l = records(dir / "lp-output.txt");
    std::vector<double> ts, cs, ratio, iters;
    double maxrel = 0;
    int solved = 0;
    for (int k = 1; k <= many; ++k) {
      auto a = toolrows.find(k);
      auto b = l.find(k);
      // Only instances solved by both sides enter the figures, so the two medians and the ratio
      // describe the same networks.
      if (a == toolrows.end() || b == l.end()) continue;
      ++solved;
      ts.push_back(a->second.first);
      iters.push_back(a->second.second);
      cs.push_back(b->second.seconds);
      ratio.push_back(b->second.seconds / std::max(a->second.first, 1e-9));
      maxrel = std::max(maxrel, relative(toolnpv[k], b->second.npv));
    }
    // Missing instances spoil the verdict even when all those compared agree.
    if (solved < many || !(maxrel <= 1e-9)) allagree = false;
    // Turns a value that is zero or negative, such as a peak that was not measured, into "n/a"
    // instead of a misleading number.
    auto shown = [](double v, const char *fmt) {
      char s[32] = "n/a";
      if (v > 0) std::snprintf(s, sizeof s, fmt, v);
      return std::string(s);
    };
    bool toolran = !ts.empty(), lpran = !cs.empty();
    char process[64];
    // The whole process time shared out over the instances, so start-up, reading and writing are
    // included, unlike in the solve medians.
    std::snprintf(process, sizeof process, "%.3f / %.3f", tr.seconds / many, lr.seconds / many);
    // An exact agreement has maxrel 0, which shown would turn into "n/a", so that case is printed
    // as "0" separately.
    std::printf("| %d | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", n, solved,
                toolran ? shown(median(ts), "%.4f").c_str() : "n/a",
                toolran ? shown(tr.peakmb, "%.1f").c_str() : "n/a",
                lpran ? shown(median(cs), "%.4f").c_str() : "n/a",
                lpran ? shown(lr.peakmb, "%.1f").c_str() : "n/a",
                toolran && lpran ? shown(median(ratio), "%.1f").c_str() : "n/a", process,
                toolran && lpran ? (maxrel > 0 ? shown(maxrel, "%.1e") : std::string("0")).c_str()
                                 : "n/a",
                toolran ? shown(median(iters), "%.0f").c_str() : "n/a");
    std::fflush(stdout);
    // Each size adds one point, its median, so a size with many networks weighs no more in the
    // fits than one with few.
    if (toolran) {
      tooltime.push_back({n, median(ts)});
      toolmem.push_back({n, tr.peakmb});
    }
    if (lpran) {
      clptime.push_back({n, median(cs)});
      clpmem.push_back({n, lr.peakmb});
    }
  }
  // A slope needs two sizes; with fewer the text stays "n/a". Medians of 0.01 s at 1000 and 0.1 s
  // at 10000 activities give n^1.00.
  auto fit = [](const std::vector<std::pair<double, double>> &v) {
    char s[32] = "n/a";
    if (v.size() >= 2) std::snprintf(s, sizeof s, "n^%.2f", slope(v));
    return std::string(s);
  };
  std::printf("\nFitted growth (least squares over the sizes): tool time ~ %s, tool memory ~ %s; "
              "Clp time ~ %s, Clp memory ~ %s\n",
              fit(tooltime).c_str(), fit(toolmem).c_str(), fit(clptime).c_str(),
              fit(clpmem).c_str());
  std::printf("\n%s\n", allagree ? "Every instance solved by both; all NPVs agree to 1e-9 relative."
                                 : "SOME INSTANCES FAILED OR DISAGREE (see the table).");
  return allagree ? 0 : 1;
}

// ---- threads: whole runs of quorrel at several worker counts ----

// output.txt without the times, to compare runs.
std::string recordsonly(const fs::path &file) {
  // Two runs that differ only in their times give the same text: records are rewritten without the
  // seconds, and the average and deviation lines are dropped. Other lines are kept whole, so a
  // missing or additional one shows as a difference.
  std::ifstream f(file);
  std::ostringstream out;
  std::string line;
  while (std::getline(f, line)) {
    int prob, iter;
    double npv, t;
    char extra;
    if (std::sscanf(line.c_str(), "%d %d %lf %lf %c", &prob, &iter, &npv, &t, &extra) == 4)
      out << prob << ' ' << iter << ' ' << npv << '\n';
    else if (line.find("average") == std::string::npos &&
             line.find("deviation") == std::string::npos)
      out << line << '\n';
  }
  return out.str();
}

int threadscommand(const options &o) {
  struct batch {
    std::string name;
    fs::path dir;
    int files;
  };
  std::vector<batch> batches;
  {
    // The count is part of the folder name, so batches of different sizes are kept side by side
    // and each can be used again.
    const fs::path dir = fs::absolute(o.work / ("threads500x" + std::to_string(o.instances)));
    generate(dir, 500, o.instances, 500);
    batches.push_back({"generated 500 x " + std::to_string(o.instances), dir, o.instances});
  }
  for (instanceset &set : benchmarksets(o))
    if (set.name == "UBO500") {
      const fs::path dir = fs::absolute(o.work / set.name);
      writeset(set, dir);
      batches.push_back({"UBO500", dir, static_cast<int>(set.texts.size())});
    }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // 1 must come first: entry 0 is the serial baseline for the comparison of records, the speed-up
  // and the added memory.
  std::vector<int> counts{1, 2, 4, 8};
  // The machine's own core count joins the list unless it is already there: 16 cores give 1, 2, 4,
  // 8, 16, while 8 cores leave the list as it is.
  if (std::find(counts.begin(), counts.end(), cores) == counts.end()) counts.push_back(cores);

  std::printf("| batch | workers | cores | whole run (s, median) | speed-up over 1 worker "
              "| CPU time (s, median) | CPU / whole run | peak RSS (MB) "
              "| RSS per added worker (MB) | output.txt as with 1 worker |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  for (const batch &b : batches) {
    std::vector<wholeentry> e;
    for (int k : counts) {
      wholeentry x;
      x.name = std::to_string(k);
      x.run = {{QUORREL_BINARY}, b.dir.string(), answers(b.files, base), "/dev/null", {workers(k)}};
      e.push_back(x);
    }
    // Two workers confined to two given cores, next to the plain run with two workers that may
    // move between cores. It has to stay the last entry, as the printing loop recognises it by
    // position.
    wholeentry pinned;
    pinned.name = "2 on cores 0,1";
    pinned.run = {{"/usr/bin/taskset", "-c", "0,1", QUORREL_BINARY},
                  b.dir.string(),
                  answers(b.files, base),
                  "/dev/null",
                  {workers(2)}};
    e.push_back(pinned);
    // The serial run's records, to compare the others with.
    runprocess(e[0].run);
    const std::string serial = recordsonly(b.dir / "output.txt");
    std::vector<bool> same(e.size(), true);
    for (int round = -1; round < o.runs; ++round)
      for (std::size_t k = 0; k < e.size(); ++k) {
        // Removed before each run, so that a run which writes nothing is compared as empty instead
        // of passing with the file of the run before it.
        fs::remove(b.dir / "output.txt");
        processresult r = runprocess(e[k].run);
        if (round >= 0) {
          e[k].wall.push_back(r.seconds);
          e[k].cpu.push_back(r.cpuseconds);
        }
        // The uncounted round is checked as well, and a single mismatch marks the entry for good.
        if (recordsonly(b.dir / "output.txt") != serial) same[k] = false;
      }
    for (wholeentry &x : e) {
      processrun p = x.run;
      p.peak = true;
      fs::remove(b.dir / "output.txt");
      x.peakmb = runprocess(p).peakmb;
    }
    for (std::size_t k = 0; k < e.size(); ++k) {
      bool ispinned = k + 1 == e.size();
      // The pinned entry has no element in counts, so its worker count is given here and counts[k]
      // is not read for it.
      int n = ispinned ? 2 : counts[k];
      char added[32] = "";
      // The growth over the serial peak, spread over the workers added: 20 MB with one worker and
      // 32 MB with four give 12 / 3 = 4.00. With one worker nothing was added and the cell stays
      // blank.
      if (n > 1) std::snprintf(added, sizeof added, "%.2f", (e[k].peakmb - e[0].peakmb) / (n - 1));
      std::vector<double> busy;
      // CPU time over elapsed time is the average number of cores kept busy, taken within each
      // round before the median.
      for (std::size_t r = 0; r < e[k].wall.size(); ++r) busy.push_back(e[k].cpu[r] / e[k].wall[r]);
      // The speed-up is the serial time over this entry's, so the first row shows 1.00 and larger
      // is faster.
      std::printf("| %s | %d | %s | %.3f | %.2f | %.3f | %.2f | %.1f | %s | %s |\n", b.name.c_str(),
                  n, ispinned ? "0,1" : "any", median(e[k].wall), medianratio(e[0], e[k]),
                  median(e[k].cpu), median(busy), e[k].peakmb, added,
                  same[k] ? "same" : "DIFFERENT");
    }
    std::fflush(stdout);
  }
  return 0;
}

void usage() {
  std::fprintf(
      stderr,
      "usage: quorrel-bench write DIR NRACT COUNT\n"
      "       quorrel-bench table|whole|scale|threads [options]\n"
      "  --count N      table: generated instances per size (default 100); whole: the\n"
      "                 generated 1000-activity set (100); scale: networks per size, at\n"
      "                 least 100000/size up to 20 (3)\n"
      "  --reps R       table: repetitions of each solve, alternating (default 5)\n"
      "  --runs R       whole, threads: counted rounds of whole runs (default 5)\n"
      "  --files N      at most N instances of each benchmark set (default all)\n"
      "  --sizes A,B,.. scale: activities per network (default 1000,10000,20000,100000)\n"
      "  --instances N  threads: generated instances of 500 activities (default 10000)\n"
      "  --sets DIR     the benchmark folders UBO500, UBO1000 (default ../shared/benchmarks)\n"
      "  --work DIR     where the instance files for the whole runs go (default bench-work)\n"
      "  --only S       table, whole: only the sets whose name contains S\n");
}

bool parse(int argc, char **argv, options &o, bool scale) {
  // Set before the options are read, so that an explicit --count still wins over the smaller
  // default of scale.
  if (scale) o.count = 3;
  for (int a = 0; a < argc; ++a) {
    std::string w = argv[a];
    // Options come in pairs of name and value; a name at the end without a value refuses the whole
    // command line, as does an unknown name.
    if (a + 1 >= argc) return false;
    std::string v = argv[++a];
    if (w == "--count") o.count = std::atoi(v.c_str());
    else if (w == "--reps") o.reps = std::atoi(v.c_str());
    else if (w == "--runs") o.runs = std::atoi(v.c_str());
    else if (w == "--files") o.files = std::atoi(v.c_str());
    else if (w == "--instances") o.instances = std::atoi(v.c_str());
    else if (w == "--sets") o.sets = v;
    else if (w == "--work") o.work = v;
    else if (w == "--only") o.only = v;
    else if (w == "--sizes") {
      // A given list replaces the default sizes instead of adding to them: "1000,5000" leaves
      // exactly those two.
      o.sizes.clear();
      std::istringstream in(v);
      for (std::string part; std::getline(in, part, ',');)
        o.sizes.push_back(std::atoi(part.c_str()));
    } else return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string command = argv[1];
  // Handled before parse because its arguments are positional, not pairs of name and value.
  if (command == "write") {
    if (argc != 5) {
      usage();
      return 2;
    }
    writeset(generated(std::atoi(argv[3]), std::atoi(argv[4])), argv[2]);
    return 0;
  }
  options o;
  // Skips the program name and the command, so parse sees the options alone. They are read before
  // the command is looked up, so an error in them gives the usage text whatever the command.
  if (!parse(argc - 2, argv + 2, o, command == "scale")) {
    usage();
    return 2;
  }
  if (command == "table") return tablecommand(o);
  if (command == "whole") return wholecommand(o);
  if (command == "scale") return scalecommand(o);
  if (command == "threads") return threadscommand(o);
  // Reached only by a command that none of the tests above knows; status 2 marks a wrong call, as
  // opposed to the 1 of a failed comparison.
  usage();
  return 2;
}
