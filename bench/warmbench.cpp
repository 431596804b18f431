// quorrel-warmbench: warm solves against cold solves on the same sequences of
// changes, in one process, and the memory of a long run of warm solves.
//
//   quorrel-warmbench table [--sets DIR] [--instances K] [--steps S] [--big N]
//   quorrel-warmbench memory [--sets DIR] [--steps S]
//
// The sequences, on each instance (cash flows drawn as the program draws
// them, 50 percent negative, rate 0.01):
//   bnb       S steps, each adding a relation i -> j (FS 0) between two
//             activities that overlap in the current optimal schedule, or
//             removing the one added last, about 3 adds to 2 removals; a
//             state without a schedule is followed by a removal, as a
//             depth-first search backtracks; the deadline fixed at twice the
//             earliest end
//   deadline  200 deadlines from the earliest end upwards
//   cashflow  1,000 single cash-flow changes, each to a value drawn from
//             -500..500
// Each sequence runs twice: through quorrel::Project (solve(true) against
// solve(false) on a second Project given the same changes: what a caller
// gets, preparation included), and on the search's tables alone (warmsolve
// against solve on tables prepared alike, outside the clock). Every warm
// result is checked against the cold one: status, and NPV to 1e-9 relative.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instance/prepare.h"
#include "instance/readgpr.h"
#include "quorrel/quorrel.h"
#include "search/search.h"
#include "search/warmsolve.h"
#include "tests/testinstances.h"

using namespace quorrel;

namespace {

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

double seconds(clk::time_point a, clk::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One change of a sequence.
struct step {
  enum kind { add, remove, deadline, cashflow } what;
  int i = 0, j = 0; // add: i -> j; cashflow: activity i to value j
};

// What one side of a comparison took.
struct tally {
  double warm = 0.0, cold = 0.0;
  int solves = 0, warmpath = 0, failed = 0, disagree = 0;
  double worst = 0.0; // largest relative NPV difference
  void add(const tally &o) {
    warm += o.warm;
    cold += o.cold;
    solves += o.solves;
    warmpath += o.warmpath;
    failed += o.failed;
    disagree += o.disagree;
    worst = std::max(worst, o.worst);
  }
};

void compare(tally &t, bool okw, bool okc, double npvw, double npvc) {
  ++t.solves;
  if (okw != okc) ++t.disagree;
  if (!okc) ++t.failed;
  if (okw && okc) {
    double rel = std::fabs(npvw - npvc) / std::max(1.0, std::fabs(npvc));
    t.worst = std::max(t.worst, rel);
    if (rel > 1e-9) ++t.disagree;
  }
}

// An instance: its text as an instance file, and a copy on disk for read().
struct instancefile {
  std::string name, text, path;
};

// The search's side: the network as read, the relations added, cash flows and
// deadline; prepared afresh for each state, as a caller's tables would be.
struct tables {
  project p;
  searchstate s;
  warmstart w;
  std::vector<int> tail, head, lag; // the network as read
  std::vector<double> cf;
  int deadline = 0, earliestend = 0;
  explicit tables(int capacity) : p(capacity), s(capacity), w(capacity) {}

  bool read(const std::string &text, diagnosis &d) {
    p.in.openmemory(text.data(), text.size());
    if (!readgpr(p, p.in, d)) return false;
    for (int i = 0; i < p.nract; ++i)
      for (int a = p.arcfirst[i]; a < p.arcfirst[i + 1]; ++a) {
        tail.push_back(i);
        head.push_back(p.archead[a]);
        lag.push_back(p.arclag[a]);
      }
    preparation w0; // the program's cash flows
    preparedtimes times;
    if (!prepare(p, w0, times, d)) return false;
    cf.assign(p.cf.begin(), p.cf.begin() + p.nract);
    earliestend = times.rawend;
    return true;
  }

  // The state with `added` relations (FS 0) on top of the network as read.
  bool state(const std::vector<std::pair<int, int>> &added, diagnosis &d) {
    p.startnetwork();
    for (std::size_t k = 0; k < tail.size(); ++k) {
      p.addarc(tail[k], head[k]);
      p.addlag(tail[k], head[k], lag[k]);
    }
    for (auto [i, j] : added) {
      p.addarc(i, j);
      addrelation(p, i, j, lagkind::minimal, lagtype::fs, 0);
    }
    p.settlenetwork();
    preparation w0;
    w0.given = cf;
    w0.fixeddeadline = true;
    w0.deadline = deadline;
    preparedtimes times;
    if (!prepare(p, w0, times, d)) return false;
    s.fitarcs(p.nrarcs());
    w.fitarcs(p.nrarcs());
    return true;
  }
};

// Two activities that overlap in `st`, drawn with `g`; false when none.
bool overlapping(testinstances::testrng &g, const std::vector<int> &st, const std::vector<int> &dur,
                 int &i, int &j) {
  const int n = static_cast<int>(st.size());
  for (int tries = 0; tries < 50; ++tries) {
    i = g.between(1, n - 2);
    if (dur[i] == 0) continue;
    int seen = 0;
    j = -1;
    for (int k = 1; k < n - 1; ++k) {
      if (k == i || dur[k] == 0) continue;
      if (st[i] < st[k] + dur[k] && st[k] < st[i] + dur[i] && g.below(++seen) == 0) j = k;
    }
    if (j >= 0) return true;
  }
  return false;
}

// One warm solve against one cold one through the library, into `t`; the
// cold result.
Result timelibrary(Project &pw, Project &pc, tally &t) {
  auto t0 = clk::now();
  Result rw = pw.solve(true);
  auto t1 = clk::now();
  Result rc = pc.solve(false);
  auto t2 = clk::now();
  t.warm += seconds(t0, t1);
  t.cold += seconds(t1, t2);
  compare(t, rw.status == Status::optimal, rc.status == Status::optimal, rw.npv.value_or(0.0),
          rc.npv.value_or(0.0));
  return rc;
}

// The same for the search alone, on tables prepared for the state with the
// relations `added`, outside the clock.
void timesearch(tables &wt, tables &ct, const std::vector<std::pair<int, int>> &added, tally &t) {
  diagnosis dw, dc;
  const bool readw = wt.state(added, dw), readc = ct.state(added, dc);
  bool okw = false, okc = false;
  if (readw && readc) {
    auto t0 = clk::now();
    okw = warmsolve(wt.p, wt.s, wt.w, 0.01, dw);
    auto t1 = clk::now();
    okc = solve(ct.p, ct.s, 0.01, dc);
    auto t2 = clk::now();
    t.warm += seconds(t0, t1);
    t.cold += seconds(t1, t2);
    t.warmpath += wt.w.warm ? 1 : 0;
  }
  compare(t, okw, okc, wt.s.npv, ct.s.npv);
}

// The branch-and-bound sequence, driven by the cold solves' schedules, run
// on both sides at once: the library's Projects and the search's tables.
void bnb(const instancefile &f, int capacity, int steps, tally &api, tally &core) {
  tables wt(capacity), ct(capacity);
  diagnosis d;
  if (!wt.read(f.text, d) || !ct.read(f.text, d)) return;
  const int n = wt.p.nract;
  std::vector<int> dur(wt.p.dur.begin(), wt.p.dur.begin() + n);
  wt.deadline = ct.deadline = 2 * wt.earliestend;
  ReadOptions o;
  Failure failure;
  std::optional<Project> pw = read(f.path, o, failure), pc = read(f.path, o, failure);
  if (!pw || !pc) return;
  pw->set_deadline(wt.deadline);
  pc->set_deadline(wt.deadline);
  testinstances::testrng g(7);
  std::vector<std::pair<int, int>> added;
  std::vector<int> ids, idc;
  std::vector<int> st;
  bool lastok = false;
  for (int k = 0; k <= steps; ++k) {
    if (k > 0) {
      int i = 0, j = 0;
      const bool add = lastok && (added.empty() || g.below(5) < 3) && overlapping(g, st, dur, i, j);
      if (add) {
        added.push_back({i, j});
        ids.push_back(pw->add_relation(i, j, LagType::FS, 0));
        idc.push_back(pc->add_relation(i, j, LagType::FS, 0));
      } else if (!added.empty()) {
        added.pop_back();
        pw->remove_relation(ids.back());
        pc->remove_relation(idc.back());
        ids.pop_back();
        idc.pop_back();
      }
    }
    const Result rc = timelibrary(*pw, *pc, api);
    timesearch(wt, ct, added, core);
    lastok = rc.status == Status::optimal;
    if (lastok) st = rc.starts;
  }
  api.warmpath = -1; // not seen through the library
}

// The deadline sweep and the cash-flow loop, on both sides.
void sequence(const instancefile &f, int capacity, bool sweep, tally &api, tally &core) {
  tables wt(capacity), ct(capacity);
  diagnosis d;
  if (!wt.read(f.text, d) || !ct.read(f.text, d)) return;
  const int n = wt.p.nract;
  ReadOptions o;
  Failure failure;
  std::optional<Project> pw = read(f.path, o, failure), pc = read(f.path, o, failure);
  if (!pw || !pc) return;
  testinstances::testrng g(11);
  const int points = sweep ? 200 : 1000;
  const int stride = std::max(1, wt.earliestend / 100);
  for (int k = 0; k < points; ++k) {
    if (sweep) {
      wt.deadline = ct.deadline = wt.earliestend + k * stride;
      pw->set_deadline(wt.deadline);
      pc->set_deadline(wt.deadline);
    } else {
      if (k == 0) wt.deadline = ct.deadline = wt.earliestend + wt.earliestend / 2;
      if (k == 0) pw->set_deadline(wt.deadline), pc->set_deadline(wt.deadline);
      if (k > 0) {
        const int i = g.between(1, n - 2);
        const double v = g.between(-500, 500);
        wt.cf[static_cast<std::size_t>(i)] = ct.cf[static_cast<std::size_t>(i)] = v;
        pw->set_cashflow(i, v);
        pc->set_cashflow(i, v);
      }
    }
    timelibrary(*pw, *pc, api);
    timesearch(wt, ct, {}, core);
  }
  api.warmpath = -1;
}

// The instances of a set folder (the first `count` .sch files by name), as
// instance files in `work`.
std::vector<instancefile> setfiles(const fs::path &dir, int count, const fs::path &work) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(dir, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".sch") paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end(), [](const fs::path &a, const fs::path &b) {
    auto num = [](const fs::path &p) { return std::atoi(p.stem().string().c_str() + 3); };
    return num(a) < num(b);
  });
  std::vector<instancefile> out;
  for (const fs::path &p : paths) {
    if (static_cast<int>(out.size()) >= count) break;
    instancefile f;
    f.name = dir.filename().string();
    f.name.append("/").append(p.stem().string());
    if (!testinstances::schtogpr(p.c_str(), f.text)) continue;
    std::string file = dir.filename().string();
    file.append("-").append(p.stem().string()).append(".gpr");
    f.path = (work / file).string();
    std::ofstream(f.path) << f.text;
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<instancefile> generated(int nract, int count, const fs::path &work) {
  std::vector<instancefile> out;
  for (int k = 1; k <= count; ++k) {
    testinstances::genparams gp;
    gp.nract = nract;
    instancefile f;
    char name[64];
    std::snprintf(name, sizeof name, "generated %d #%d", nract, k);
    f.name = name;
    f.text = testinstances::generategpr(gp, static_cast<std::uint64_t>(k));
    std::snprintf(name, sizeof name, "G%d-%d.gpr", nract, k);
    f.path = (work / name).string();
    std::ofstream(f.path) << f.text;
    out.push_back(std::move(f));
  }
  return out;
}

void row(const char *set, const char *seq, int instances, const tally &t) {
  auto ratio = [](double c, double w) { return w > 0.0 ? c / w : 0.0; };
  std::printf("| %s | %s | %d | %d | %d | %.3f | %.3f | %.1fx | %s | %.1e | %d |\n", set, seq,
              instances, t.solves, t.failed, t.cold, t.warm, ratio(t.cold, t.warm),
              t.warmpath < 0 ? "" : std::to_string(t.warmpath).c_str(), t.worst, t.disagree);
}

int capacityof(const std::vector<instancefile> &files) {
  int most = 1000;
  for (const instancefile &f : files) most = std::max(most, std::atoi(f.text.c_str()));
  return most;
}

void table(const fs::path &sets, int count, int steps, int big, const fs::path &work) {
  struct group {
    std::string name;
    std::vector<instancefile> files;
  };
  std::vector<group> groups;
  groups.push_back({"UBO500", setfiles(sets / "UBO500", count, work)});
  groups.push_back({"UBO1000", setfiles(sets / "UBO1000", count, work)});
  if (big > 0) groups.push_back({"generated 10,000", generated(10000, big, work)});
  std::printf("| set | sequence | instances | solves | no schedule | cold s | warm s | cold / "
              "warm | warm path | worst NPV diff | disagree |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const group &gr : groups) {
    if (gr.files.empty()) continue;
    const int capacity = capacityof(gr.files);
    const char *names[] = {"bnb", "deadline", "cashflow"};
    for (int q = 0; q < 3; ++q) {
      tally api, core;
      for (const instancefile &f : gr.files) {
        tally a, c;
        if (q == 0) bnb(f, capacity, steps, a, c);
        else sequence(f, capacity, q == 1, a, c);
        api.add(a);
        core.add(c);
        api.warmpath = -1;
      }
      std::string lib = std::string(names[q]) + ", library";
      std::string srch = std::string(names[q]) + ", search alone";
      row(gr.name.c_str(), lib.c_str(), static_cast<int>(gr.files.size()), api);
      row(gr.name.c_str(), srch.c_str(), static_cast<int>(gr.files.size()), core);
      std::fflush(stdout);
    }
  }
}

long rsskb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// A long run of warm solves through the library: a branch-and-bound sequence
// mixed with cash-flow changes on one instance; the resident memory as it goes.
void memory(const fs::path &sets, int steps, const fs::path &work) {
  std::vector<instancefile> files = setfiles(sets / "UBO100", 1, work);
  if (files.empty()) return;
  ReadOptions o;
  Failure failure;
  std::optional<Project> p = read(files[0].path, o, failure);
  if (!p) return;
  Result r = p->solve(true);
  const int n = p->activities();
  std::vector<int> dur(static_cast<std::size_t>(n), 1); // overlap by the schedule alone
  p->set_deadline(2 * r.starts.back());
  testinstances::testrng g(3);
  std::vector<int> ids;
  std::printf("| warm solves | resident memory, kB | optimal |\n|---|---|---|\n");
  int optimal = 0;
  for (int k = 1; k <= steps; ++k) {
    const int what = g.below(10);
    int i = 0, j = 0;
    if (what < 5 && r.status == Status::optimal && overlapping(g, r.starts, dur, i, j))
      ids.push_back(p->add_relation(i, j, LagType::FS, 0));
    else if (what < 8 && !ids.empty()) {
      p->remove_relation(ids.back());
      ids.pop_back();
    } else {
      p->set_cashflow(g.between(1, n - 2), g.between(-500, 500));
    }
    r = p->solve(true);
    optimal += r.status == Status::optimal ? 1 : 0;
    if (k == 1000 || k == 10000 || k == steps)
      std::printf("| %d | %ld | %d |\n", k, rsskb(), optimal);
  }
}

int intoption(int argc, char **argv, const char *name, int fallback) {
  for (int k = 2; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], name) == 0) return std::atoi(argv[k + 1]);
  return fallback;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quorrel-warmbench table|memory [--sets DIR] [--instances K] "
                         "[--steps S] [--big N]\n");
    return 2;
  }
  fs::path sets = fs::path(QUORREL_SOURCE_DIR) / ".." / "shared" / "benchmarks";
  for (int k = 2; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], "--sets") == 0) sets = argv[k + 1];
  fs::path work = fs::temp_directory_path() / "quorrel-warmbench";
  fs::create_directories(work);
  if (std::strcmp(argv[1], "table") == 0)
    table(sets, intoption(argc, argv, "--instances", 3), intoption(argc, argv, "--steps", 1000),
          intoption(argc, argv, "--big", 1), work);
  else if (std::strcmp(argv[1], "memory") == 0)
    memory(sets, intoption(argc, argv, "--steps", 100000), work);
  else return 2;
  return 0;
}
