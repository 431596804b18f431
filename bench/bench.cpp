// quorrel-bench: the program's solve side by side with COIN-OR Clp, and the
// whole-run measurements of the program.
//
//   quorrel-bench write DIR NRACT COUNT   the generated set of the table, as D1..DCOUNT.gpr
//   quorrel-bench table [options]         the benchmark table (see usage)
//
// For every instance of a set: read it with the program's reader, solve it
// with the program's search (resetsearch to NPV), and solve the same linear
// program with Clp's dual simplex from a cold start (no presolve, no scaling,
// tolerances 1e-9), in the variables
// x_i = exp(-interest * (S_i - ES_i)): for every listed arc i -> j with a lag l,
// exp(-interest*(ES_j - ES_i - l)) x_j <= x_i (every coefficient in (0, 1]); an
// arc into activity 0 (the deadline arc) is a lower bound on x_i instead;
// x_0 = 1; 0 <= x_i <= 1; maximise sum cf_i exp(-interest*(ES_i + dur_i)) x_i.
// Both are timed with a steady clock in the same process, alternating, and the
// two NPVs must agree to 1e-9 relative.
#include <ClpSimplex.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "instance/cashflow.h"
#include "instance/earlystarts.h"
#include "instance/numberreader.h"
#include "instance/readgpr.h"
#include "instance/readtables.h"
#include "search/common.h"
#include "search/search.h"
#include "tests/testinstances.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

double seconds(clk::time_point a, clk::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  double pos = q * static_cast<double>(v.size() - 1);
  std::size_t lo = static_cast<std::size_t>(pos);
  std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (pos - static_cast<double>(lo)) * (v[hi] - v[lo]);
}
double median(const std::vector<double> &v) { return quantile(v, 0.5); }

struct setting {
  const char *name;
  int pctneg, dlextra;
  double interest;
};

struct instanceset {
  std::string name;
  int nract = 0; // activities (for the growth fit); 0 when they vary
  int capacity = 1000;
  std::vector<std::string> texts;
};

// The reader's steps after the file: cash flows, earliest starts, deadline,
// normalised lags; as the program does them for an instance it accepts.
bool loadtext(project &p, const std::string &text, const setting &g, diagnosis &d) {
  static numberreader in;
  in.openmemory(text.data(), text.size());
  if (!readgpr(p, in, d)) return false;
  cashrng rng; // seed 0
  return finishinstance(p, rng, g.pctneg, g.dlextra, nullptr, d);
}

// What a solve changes: st, which the reader leaves at the earliest starts.
// Every solve starts from the state the program solves from, right after
// reading.
struct pristine {
  std::vector<int> st;
  void save(const project &p) { st.assign(p.st.begin(), p.st.begin() + p.nract); }
  void restore(project &p) const { std::copy(st.begin(), st.end(), p.st.begin()); }
};

// The linear program of the network of the solve, as buildtree leaves it in the
// search's arc tables (deadline arc included).
struct lpmodel {
  int ncol = 0, nrow = 0;
  std::vector<int> start, index;
  std::vector<double> value, collb, colub, obj, rowlb, rowub, weight;

  void build(const project &p, const searchstate &s, const std::vector<int> &es, double interest) {
    const int n = p.nract;
    ncol = n;
    struct arc {
      int i, j;
      double a; // 1/a of the text below
    };
    std::vector<arc> arcs;
    std::vector<int> seen(n, -1);
    std::vector<double> deadlinebound(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int a = s.arcfirst[i]; a < s.arcfirst[i + 1]; ++a) {
        int j = s.archead[a];
        int l = s.arclag[a];
        if (j == i || seen[j] == i || l <= nolag / 2) continue; // no lag: never binding
        seen[j] = i;
        // x_j <= a x_i with a = exp(interest * slack at the earliest starts) >= 1;
        // written as (1/a) x_j - x_i <= 0 so that no coefficient exceeds 1. An arc
        // into activity 0 (the deadline arc), whose x is fixed at 1, is a bound.
        double inv = std::exp(-interest * static_cast<double>(es[j] - es[i] - l));
        if (j == 0) deadlinebound[i] = std::max(deadlinebound[i], inv);
        else arcs.push_back({i, j, inv});
      }
    nrow = static_cast<int>(arcs.size());
    std::vector<int> count(n + 1, 0);
    for (const arc &a : arcs) {
      ++count[a.i];
      ++count[a.j];
    }
    start.assign(n + 1, 0);
    for (int c = 0; c < n; ++c) start[c + 1] = start[c] + count[c];
    index.assign(start[n], 0);
    value.assign(start[n], 0.0);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int r = 0; r < nrow; ++r) { // row r: (1/a) x_j - x_i <= 0
      index[fill[arcs[r].j]] = r;
      value[fill[arcs[r].j]++] = arcs[r].a;
      index[fill[arcs[r].i]] = r;
      value[fill[arcs[r].i]++] = -1.0;
    }
    collb = deadlinebound;
    colub.assign(n, 1.0);
    collb[0] = 1.0;
    obj.assign(n, 0.0);
    weight.assign(n, 0.0);
    for (int c = 1; c < n; ++c) {
      weight[c] = p.cf[c] * std::exp(-interest * static_cast<double>(es[c] + p.dur[c]));
      obj[c] = weight[c];
    }
    rowlb.assign(nrow, -COIN_DBL_MAX);
    rowub.assign(nrow, 0.0);
  }

  // Cold start, dual simplex. Returns the NPV, NaN when Clp does not reach an optimum.
  double solve() const {
    ClpSimplex m;
    m.setLogLevel(0);
    m.loadProblem(ncol, nrow, start.data(), index.data(), value.data(), collb.data(), colub.data(),
                  obj.data(), rowlb.data(), rowub.data());
    m.setOptimizationDirection(-1.0);
    // The variables are scaled already (every coefficient in (0, 1]); Clp's own
    // scaling on top of that, or its default tolerances of 1e-7, leave some
    // UBO1000 instances off by up to 80%. With these the NPVs agree to 1e-9.
    m.scaling(0);
    m.setPrimalTolerance(1e-9);
    m.setDualTolerance(1e-9);
    m.dual();
    if (m.status() != 0) return std::nan("");
    const double *x = m.getColSolution();
    double v = 0.0;
    for (int c = ncol - 1; c >= 1; --c) v += weight[c] * x[c];
    return v;
  }
};

struct setresult {
  std::string set, setting;
  int instances = 0, failed = 0, disagree = 0;
  std::vector<double> search, clp, ratio, nriter;
  double maxrel = 0.0;
  double wholerun = -1, readonly = -1, peakmb = -1;
  int runmismatch = -1; // instances whose results-file record differs from the in-process solve
};

// The file name of instance k, without a string concatenation that GCC 12
// warns about falsely (-Wrestrict).
std::string gprname(std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "D%zu.gpr", k);
  return name;
}

// One set under one setting: every instance solved by both, `reps` times alternating.
void measure(const instanceset &set, const setting &g, int reps, setresult &out,
             std::vector<int> &nriters, std::vector<double> &npvs) {
  static std::unique_ptr<project> p;
  static std::unique_ptr<searchstate> s;
  if (!p || p->maxact != set.capacity) {
    p = std::make_unique<project>(set.capacity);
    s = std::make_unique<searchstate>(set.capacity);
  }
  out.set = set.name;
  out.setting = g.name;
  nriters.assign(set.texts.size(), -1);
  npvs.assign(set.texts.size(), 0.0);
  for (std::size_t k = 0; k < set.texts.size(); ++k) {
    diagnosis d;
    if (!loadtext(*p, set.texts[k], g, d)) {
      ++out.failed;
      continue;
    }
    pristine keep;
    keep.save(*p);
    // Earliest starts of the normalised lags, the scale of the LP.
    resetsearch(*p, *s);
    if (!buildtree(*p, *s, d)) {
      keep.restore(*p);
      ++out.failed;
      continue;
    }
    std::vector<int> es(p->st.begin(), p->st.begin() + p->nract);
    lpmodel lp;
    lp.build(*p, *s, es, g.interest);
    std::vector<double> tq, tc;
    double npv = 0.0, clpnpv = 0.0;
    bool solved = true;
    for (int r = 0; r < reps && solved; ++r) {
      keep.restore(*p);
      auto t0 = clk::now();
      solved = solve(*p, *s, g.interest, d);
      auto t1 = clk::now();
      clpnpv = lp.solve();
      auto t2 = clk::now();
      tq.push_back(seconds(t0, t1));
      tc.push_back(seconds(t1, t2));
      npv = s->npv;
    }
    keep.restore(*p);
    if (!solved) {
      ++out.failed;
      continue;
    }
    ++out.instances;
    nriters[k] = s->nriter;
    npvs[k] = npv;
    double rel = std::fabs(npv - clpnpv) / std::max(std::fabs(npv), 1e-300);
    if (!(rel <= 1e-9)) ++out.disagree;
    if (std::isfinite(rel)) out.maxrel = std::max(out.maxrel, rel);
    double mq = median(tq), mc = median(tc);
    out.search.push_back(mq);
    out.clp.push_back(mc);
    out.ratio.push_back(mc / std::max(mq, 1e-9));
    out.nriter.push_back(s->nriter);
  }
}

void writeset(const instanceset &set, const fs::path &dir) {
  fs::create_directories(dir);
  for (std::size_t k = 0; k < set.texts.size(); ++k) {
    std::ofstream f(dir / gprname(k + 1), std::ios::binary);
    f << set.texts[k];
  }
}

// Wall time of `quorrel` over D1..Dn in `dir` with the answers piped in. With
// `peak`, the run goes through GNU time, which reports the peak resident size
// of quorrel alone (a child's own maximum would include this process, whose
// memory it shares until it starts quorrel); `peakmb` gets it, in MB.
double runquorrel(const fs::path &dir, int count, const setting &g, bool peak, double &peakmb) {
  char answers[128];
  std::snprintf(answers, sizeof answers, "1\n%d\n%d\n%d\n%g\n", count, g.pctneg, g.dlextra,
                g.interest);
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
  posix_spawn_file_actions_addclose(&fa, pipefd[1]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  fs::path peakfile = fs::absolute(dir) / "peak.txt";
  std::string peakname = peakfile.string();
  char timeprog[] = "/usr/bin/time", format[] = "-f", percentm[] = "%M", to[] = "-o";
  char *plain[] = {const_cast<char *>(QUORREL_BINARY), nullptr};
  char *timed[] = {timeprog, format,          percentm,
                   to,       peakname.data(), const_cast<char *>(QUORREL_BINARY),
                   nullptr};
  char **argv = peak ? timed : plain;
  pid_t pid;
  auto t0 = clk::now();
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[0]);
  if (rc != 0) {
    close(pipefd[1]);
    return -1;
  }
  if (write(pipefd[1], answers, std::strlen(answers)) < 0) {
  }
  close(pipefd[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  auto t1 = clk::now();
  if (peak) {
    std::ifstream f(peakfile);
    double kb = -1024.0;
    f >> kb;
    peakmb = kb / 1024.0;
    fs::remove(peakfile);
  }
  return seconds(t0, t1);
}

// Time to only read the files D1..Dn of `dir` with the program's reader.
double readonly(const fs::path &dir, int count, int capacity) {
  static std::unique_ptr<project> p;
  if (!p || p->maxact != capacity) p = std::make_unique<project>(capacity);
  static numberreader in;
  auto t0 = clk::now();
  for (int k = 1; k <= count; ++k) {
    std::string name = (dir / gprname(static_cast<std::size_t>(k))).string();
    diagnosis d;
    if (in.openfile(name.c_str())) readgpr(*p, in, d);
  }
  return seconds(t0, clk::now());
}

// Number of records of output.txt whose iteration count differs from the
// in-process solve (or that are missing), and the NPV as printed.
int comparerecords(const fs::path &dir, const std::vector<int> &nriters,
                   const std::vector<double> &npvs) {
  std::ifstream f(dir / "output.txt");
  std::vector<int> seen(nriters.size(), 0);
  int bad = 0;
  std::string line;
  while (std::getline(f, line)) {
    int prob, iter;
    double npv, t;
    if (std::sscanf(line.c_str(), "%d %d %lf %lf", &prob, &iter, &npv, &t) != 4) continue;
    if (prob < 1 || prob > static_cast<int>(nriters.size())) continue;
    seen[prob - 1] = 1;
    char mine[64], theirs[64];
    std::snprintf(mine, sizeof mine, "%8.2lf", npvs[prob - 1]);
    std::snprintf(theirs, sizeof theirs, "%8.2lf", npv);
    if (iter != nriters[prob - 1] || std::strcmp(mine, theirs) != 0) ++bad;
  }
  for (std::size_t k = 0; k < nriters.size(); ++k)
    if (nriters[k] >= 0 && !seen[k]) ++bad;
  return bad;
}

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

bool benchmarkset(const fs::path &folder, const std::string &name, instanceset &set) {
  if (!fs::is_directory(folder)) return false;
  std::vector<std::pair<int, fs::path>> files;
  for (const auto &e : fs::directory_iterator(folder)) {
    if (formatof(e.path().string()) != fileformat::sch) continue;
    std::string f = e.path().filename().string();
    int number = std::atoi(f.c_str() + f.find_first_of("0123456789"));
    files.push_back({number, e.path()});
  }
  std::sort(files.begin(), files.end());
  set.name = name;
  int most = 0;
  for (const auto &[number, path] : files) {
    std::string text;
    if (!testinstances::schtogpr(path.c_str(), text)) continue;
    most = std::max(most, std::atoi(text.c_str()));
    set.texts.push_back(std::move(text));
  }
  set.capacity = std::max(1000, most);
  return !set.texts.empty();
}

void usage() {
  std::fprintf(stderr,
               "usage: quorrel-bench write DIR NRACT COUNT\n"
               "       quorrel-bench table [--count N] [--reps R] [--runs R] [--sets DIR]\n"
               "                           [--work DIR] [--only NAME]\n"
               "  --count N  generated instances per size (default 100)\n"
               "  --reps R   repetitions of each solve, alternating (default 5)\n"
               "  --runs R   whole runs of quorrel per set, median (default 3)\n"
               "  --files N  at most N instances of each benchmark set (default all)\n"
               "  --sets DIR the benchmark folders UBO500, UBO1000 (default ../shared/benchmarks)\n"
               "  --work DIR where the instance files for the whole runs go (default bench-work)\n"
               "  --only S   only the sets whose name contains S\n");
}

int writecommand(int argc, char **argv) {
  if (argc != 3) {
    usage();
    return 2;
  }
  writeset(generated(std::atoi(argv[1]), std::atoi(argv[2])), argv[0]);
  return 0;
}

int tablecommand(int argc, char **argv) {
  int count = 100, reps = 5, runs = 3, files = 1000;
  fs::path sets = fs::path(QUORREL_SOURCE_DIR) / ".." / "shared" / "benchmarks";
  fs::path work = "bench-work";
  std::string only;
  for (int a = 0; a < argc; ++a) {
    std::string o = argv[a];
    if (a + 1 >= argc) {
      usage();
      return 2;
    }
    if (o == "--count") count = std::atoi(argv[++a]);
    else if (o == "--reps") reps = std::atoi(argv[++a]);
    else if (o == "--runs") runs = std::atoi(argv[++a]);
    else if (o == "--files") files = std::atoi(argv[++a]);
    else if (o == "--sets") sets = argv[++a];
    else if (o == "--work") work = argv[++a];
    else if (o == "--only") only = argv[++a];
    else {
      usage();
      return 2;
    }
  }
  std::vector<instanceset> all;
  for (int n : {100, 500, 1000}) all.push_back(generated(n, count));
  for (const char *name : {"UBO500", "UBO1000"}) {
    instanceset set;
    if (benchmarkset(sets / name, name, set)) {
      if (static_cast<int>(set.texts.size()) > files) set.texts.resize(files);
      all.push_back(std::move(set));
    } else std::fprintf(stderr, "quorrel-bench: %s not found under %s\n", name, sets.c_str());
  }
  const setting settings[] = {{"base", 50, 10, 0.01}, {"hard", 50, 1000, 0.05}};

  std::printf("| set | setting | instances | median nriter | search median (ms) | search p90 (ms) "
              "| Clp median (ms) | Clp/search (median) | max rel. NPV diff | whole run (ms) "
              "| read only (ms) | run/read | peak RSS (MB) | records differ |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  std::vector<std::pair<double, double>> growth; // (log n, log search time) per instance
  bool allagree = true;
  for (const instanceset &set : all) {
    if (!only.empty() && set.name.find(only) == std::string::npos) continue;
    fs::path dir = work / set.name;
    bool runnable = set.capacity <= 1000;
    if (runnable) writeset(set, dir);
    for (const setting &g : settings) {
      setresult r;
      std::vector<int> nriters;
      std::vector<double> npvs;
      measure(set, g, reps, r, nriters, npvs);
      if (r.disagree > 0 || r.failed > 0) allagree = false;
      if (set.nract > 0 && std::strcmp(g.name, "base") == 0)
        for (double t : r.search) growth.push_back({std::log(set.nract), std::log(t)});
      if (runnable) {
        const int files = static_cast<int>(set.texts.size());
        std::vector<double> w, ro;
        for (int k = 0; k < runs; ++k) {
          double unused = 0;
          w.push_back(runquorrel(dir, files, g, false, unused));
          ro.push_back(readonly(dir, files, set.capacity));
        }
        r.wholerun = median(w);
        r.readonly = median(ro);
        runquorrel(dir, files, g, true, r.peakmb);
        r.runmismatch = comparerecords(dir, nriters, npvs);
        if (r.runmismatch != 0) allagree = false;
      }
      auto ms = [](double t) { return t * 1e3; };
      char run[32] = "n/a", read[32] = "n/a", ratio[32] = "n/a", peak[32] = "n/a",
           differ[32] = "n/a";
      if (r.wholerun >= 0) {
        std::snprintf(run, sizeof run, "%.1f", ms(r.wholerun));
        std::snprintf(read, sizeof read, "%.1f", ms(r.readonly));
        std::snprintf(ratio, sizeof ratio, "%.2f", r.wholerun / r.readonly);
        std::snprintf(peak, sizeof peak, "%.1f", r.peakmb);
        std::snprintf(differ, sizeof differ, "%d", r.runmismatch);
      }
      char note[64] = "";
      if (r.failed > 0 || r.disagree > 0)
        std::snprintf(note, sizeof note, " (%d failed, %d disagree)", r.failed, r.disagree);
      std::printf("| %s | %s | %d%s | %.0f | %.4f | %.4f | %.3f | %.0f | %.1e | %s | %s | %s | %s "
                  "| %s |\n",
                  r.set.c_str(), r.setting.c_str(), r.instances, note, median(r.nriter),
                  ms(median(r.search)), ms(quantile(r.search, 0.9)), ms(median(r.clp)),
                  median(r.ratio), r.maxrel, run, read, ratio, peak, differ);
      std::fflush(stdout);
    }
  }
  if (growth.size() >= 2) {
    double mx = 0, my = 0;
    for (auto [x, y] : growth) {
      mx += x;
      my += y;
    }
    mx /= static_cast<double>(growth.size());
    my /= static_cast<double>(growth.size());
    double sxy = 0, sxx = 0;
    for (auto [x, y] : growth) {
      sxy += (x - mx) * (y - my);
      sxx += (x - mx) * (x - mx);
    }
    std::printf("\nGrowth of the search time, generated 100 to 1000 activities (base setting): "
                "time ~ n^%.2f (least squares over all instances)\n",
                sxy / sxx);
  }
  std::printf("\n%s\n", allagree ? "All NPVs agree with Clp to 1e-9 relative; every results-file "
                                   "record matches the in-process solve."
                                 : "SOME INSTANCES FAILED OR DISAGREE (see the table).");
  return allagree ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string command = argv[1];
  if (command == "write") return writecommand(argc - 2, argv + 2);
  if (command == "table") return tablecommand(argc - 2, argv + 2);
  usage();
  return 2;
}
