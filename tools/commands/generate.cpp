

// quorrel-tool generate: random project networks written as D<n>.gpr.
//
// The real activities are numbered so that every precedence arc runs from a
// lower to a higher number. A network is built in four steps:
//   1. precedence arcs: every real activity but a few first ones gets a
//      predecessor, every one but a few last ones a successor, then arcs are
//      added at random up to the asked density; no arc is ever implied by
//      others (redundant);
//   2. relations: each arc gets a minimal lag of a type drawn from the mix and
//      a value from the lag range, now and then a second one in parallel;
//   3. maximal lags on a share of the arcs, each at least the longest path
//      that it bounds, so that no cycle of positive length arises;
//   4. the dummies: the start lists every activity without a predecessor, and
//      every activity without a successor lists the end, finish-to-start 0;
//      so does any activity that the lags would let start before the start or
//      finish after the end.
// Each instance number has its own random stream, drawn from the seed and the
// number: D7 is the same file whatever the --first and --count around it.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/loadinstance.h"
#include "formats/writegpr.h"
#include "instance/project.h"
#include "instance/readgpr.h"
#include "tools/cli/makeroom.h"
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/commands/tool.h"
#include "util/safeoutput.h"

namespace quorrel {

namespace {

const char *const usagetext =
    "usage: quorrel-tool generate --activities N [--count K] [--first F] [--seed S]\n"
    "                             [--out DIR] [options]\n"
    "\n"
    "Writes K random instances D<F>.gpr .. D<F+K-1>.gpr of N activities each, the\n"
    "dummy start (number 1) and the dummy end (number N) included. The same\n"
    "options and seed give the same files on every machine.\n"
    "\n"
    "options:\n"
    "  --activities N      activities per instance, dummies included (3 or more;\n"
    "                      the program solves up to 1000)\n"
    "  --count K           number of instances (default 1)\n"
    "  --first F           number of the first instance (default 1)\n"
    "  --seed S            seed of the random stream (default 1)\n"
    "  --out DIR           folder of the files, made when missing (default .)\n"
    "  --force             remove the D<n>.gpr files and index.txt of DIR first;\n"
    "                      without it, nothing is written when new files would\n"
    "                      replace different ones while other D<n>.gpr files of\n"
    "                      DIR remain (a mix of two sets), or beside the\n"
    "                      index.txt of a conversion; adding files beside DIR's\n"
    "                      own, or writing the same ones again, needs no --force\n"
    "  --arcs A            precedence arcs per real activity, counted between real\n"
    "                      activities, parallel relations once (default 1.5)\n"
    "  --order-strength OS instead of --arcs: add arcs until this share of the\n"
    "                      pairs of real activities is ordered (0 to 1; a small\n"
    "                      network may be ordered more from the start)\n"
    "  --durations LO,HI   range of the durations of the real activities\n"
    "                      (default 1,10)\n"
    "  --types SS,SF,FS,FF weights of the four lag types (default 1,1,1,1)\n"
    "  --lags LO,HI        range of the minimal lag values (default 0,10)\n"
    "  --maxlags P         share of the arcs that also get a maximal lag, 0 to 1\n"
    "                      (default 0); each is at least the longest path it\n"
    "                      bounds, one in four exactly equal (a cycle of length 0)\n"
    "  --parallel P        chance that an arc gets a second minimal lag (default 0.05)\n"
    "  --resources R       resource types, with random values that the program\n"
    "                      skips (default 0)\n"
    "  -h, --help          this text\n"
    "\n"
    "Every activity without a predecessor is listed under the start, and every\n"
    "activity without a successor lists the end, finish-to-start 0; so does every\n"
    "activity that the lags would let start before the start or finish after the\n"
    "end. Precedence arcs run from lower to higher numbers. A maximal lag is\n"
    "written under the arc's first activity as kind 2, and under its second one\n"
    "as the same bound seen from there (kind 1, SF and FS swapped, the value\n"
    "negated): a lag takes part only where a successor list names its pair that\n"
    "way round.\n"
    "\n"
    "Exit status: 0 when every file is written, 1 when one cannot be or when a file\n"
    "of another set would remain (nothing is written then), 2 for a mistake in the\n"
    "command line.\n";

// The generator's own recurrence (splitmix64), so that a seed gives the same
// numbers with every compiler and library.
struct genrng {
  std::uint64_t state = 0;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included; lo when hi < lo.
  int uniform(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
  }
  // True with a chance of `ppm` in a million.
  bool chance(int ppm) { return static_cast<int>(next() % 1000000u) < ppm; }
};

struct settings {
  int activities = 0, count = 1, first = 1, seed = 1;
  std::string out = ".";
  double arcs = 1.5, orderstrength = -1.0;
  int dur[2] = {1, 10};
  int types[nrlagtypes] = {1, 1, 1, 1}; // shares of SS, SF, FS, FF
  int lags[2] = {0, 10};
  int maxlagppm = 0, parallelppm = 50000;
  int nrres = 0;
};

// A bound on --activities that only keeps the counts inside an int; memory
// is what limits the size of a network in practice.
constexpr int maxgenerated = 100000000;

int ppm(double share) { return static_cast<int>(std::llround(share * 1e6)); }

// The start-to-start lag that the program makes of one relation of u to v, by
// its own conversion on the scratch pair `two` (a project of two activities):
// the entry u -> v of a minimal lag, the entry v -> u of a maximal one.
int sslag(project &two, lagkind kind, lagtype type, int value, int du, int dv) {
  two.nract = 2;
  two.dur[0] = du;
  two.dur[1] = dv;
  two.startnetwork();
  addrelation(two, 0, 1, kind, type, value);
  two.settlenetwork();
  return kind == lagkind::minimal ? two.dist(0, 1) : two.dist(1, 0);
}

// Which activities reach which, over the precedence arcs: row u holds the
// activities that u reaches. `pairs` counts the ordered pairs.
struct closure {
  int words = 0;
  std::vector<std::uint64_t> bits;
  long long pairs = 0;

  explicit closure(int size)
      : words((size + 63) / 64), bits(static_cast<std::size_t>(size) * words, 0) {}
  std::uint64_t *row(int i) { return &bits[static_cast<std::size_t>(i) * words]; }
  bool has(int i, int j) const {
    return (bits[static_cast<std::size_t>(i) * words + j / 64] >> (j % 64) & 1u) != 0;
  }
  // After the arc u -> v: u and everything that reaches u (all numbered below
  // u) reach v and all that v reaches.
  void join(int u, int v) {
    std::vector<std::uint64_t> gain(row(v), row(v) + words);
    gain[v / 64] |= std::uint64_t{1} << (v % 64);
    for (int x = u; x >= 1; --x) {
      if (x != u && !has(x, u)) continue;
      std::uint64_t *r = row(x);
      for (int w = 0; w < words; ++w) {
        std::uint64_t added = gain[w] & ~r[w];
        pairs += std::popcount(added);
        r[w] |= added;
      }
    }
  }
};

// Step 1: the precedence arcs among the real activities 1..n. Whether one
// activity reaches another is found by searching back over the predecessors:
// the ancestors of an activity stay few, while an early activity reaches most
// of the network. Only an order strength needs the count of ordered pairs,
// and so the table of which activity reaches which.
struct arcbuilder {
  genrng &g;
  int n, firsts, lasts;
  int window;                         // what counts as near: sqrt(n) activities
  std::vector<std::vector<int>> succ; // by tail, any order
  std::vector<std::vector<int>> pred; // by head, any order
  std::optional<closure> reach;       // for an order strength only
  int narcs = 0;
  // Scratch of the searches: an activity belongs to the set at hand when its
  // entry holds the current stamp.
  std::vector<int> seen, ahead;
  int stamp = 0;
  std::vector<int> todo, up, found;

  arcbuilder(genrng &rng, int real, bool byorder)
      : g(rng), n(real), firsts(1), lasts(1),
        window(std::max(2, static_cast<int>(std::lround(std::sqrt(real))))), succ(real + 1),
        pred(real + 1), seen(real + 1, 0), ahead(real + 1, 0) {
    if (byorder) reach.emplace(real + 1);
    // A few activities without predecessors, a few without successors.
    int most = std::max(1, std::min(n / 2, 2 + n / 50));
    firsts = g.uniform(1, most);
    lasts = g.uniform(1, most);
    if (n >= 2) lasts = std::min(lasts, n - firsts);
  }

  // Whether u, numbered below v, reaches v: back from v over activities above u.
  bool reaches(int u, int v) {
    if (reach) return reach->has(u, v);
    ++stamp;
    todo.assign(1, v);
    seen[v] = stamp;
    while (!todo.empty()) {
      int w = todo.back();
      todo.pop_back();
      for (int p : pred[w]) {
        if (p == u) return true;
        if (p < u || seen[p] == stamp) continue;
        seen[p] = stamp;
        todo.push_back(p);
      }
    }
    return false;
  }

  // Into `found`, as tail and head: the arcs x -> y but u -> v itself for
  // which x is u or reaches u, and y is v or is reached from v; those that an
  // arc u -> v implies, u numbered below v. With `first`, only the first.
  void implied(int u, int v, bool first) {
    found.clear();
    ++stamp;
    // u and what reaches u, all numbered up to u.
    up.assign(1, u);
    seen[u] = stamp;
    for (std::size_t k = 0; k < up.size(); ++k)
      for (int p : pred[up[k]])
        if (seen[p] != stamp) {
          seen[p] = stamp;
          up.push_back(p);
        }
    // Their successors from v on, and what reaches those from v on: the
    // activities that can lie on a path from v to such a successor. Numbered
    // from v, they share the stamp with the set above without a clash.
    todo.clear();
    for (int x : up)
      for (int y : succ[x])
        if (y >= v && seen[y] != stamp && !(x == u && y == v)) {
          seen[y] = stamp;
          todo.push_back(y);
        }
    while (!todo.empty()) {
      int w = todo.back();
      todo.pop_back();
      for (int p : pred[w])
        if (p >= v && seen[p] != stamp) {
          seen[p] = stamp;
          todo.push_back(p);
        }
    }
    if (seen[v] != stamp) return;
    // What of them v reaches.
    ahead[v] = stamp;
    todo.assign(1, v);
    while (!todo.empty()) {
      int w = todo.back();
      todo.pop_back();
      for (int y : succ[w])
        if (seen[y] == stamp && ahead[y] != stamp) {
          ahead[y] = stamp;
          todo.push_back(y);
        }
    }
    for (int x : up)
      for (int y : succ[x])
        if (y >= v && ahead[y] == stamp && !(x == u && y == v)) {
          found.push_back(x);
          found.push_back(y);
          if (first) return;
        }
  }

  void add(int u, int v) {
    succ[u].push_back(v);
    pred[v].push_back(u);
    ++narcs;
    if (reach) reach->join(u, v);
  }

  // Removes the arcs that the new arc u -> v implies; reachability stays.
  void dropimplied(int u, int v) {
    implied(u, v, false);
    for (std::size_t k = 0; k < found.size(); k += 2) {
      int x = found[k], y = found[k + 1];
      succ[x].erase(std::find(succ[x].begin(), succ[x].end(), y));
      pred[y].erase(std::find(pred[y].begin(), pred[y].end(), x));
      --narcs;
    }
  }

  void build(const settings &s) {
    // Every activity after the first ones gets a predecessor before it that is
    // not one of the last ones.
    for (int j = firsts + 1; j <= n; ++j) {
      int hi = std::min(j - 1, n - lasts);
      add(g.uniform(1, hi), j);
    }
    // Every activity before the last ones that has no successor yet gets one
    // after it that is not one of the first ones.
    for (int j = 1; j <= n - lasts; ++j) {
      if (!succ[j].empty()) continue;
      int lo = std::max(j + 1, firsts + 1);
      int v = g.uniform(lo, n);
      add(j, v);
      dropimplied(j, v);
    }
    // Random arcs up to the asked density. For an order strength, half of
    // them land near their tail, which deepens the network quickly, and an arc
    // that makes older ones redundant replaces them; for arcs per activity such
    // an arc is passed over, so that every arc added counts.
    bool byorder = s.orderstrength >= 0;
    long long allpairs = static_cast<long long>(n) * (n - 1) / 2;
    long long wantpairs = static_cast<long long>(
        std::ceil(s.orderstrength * static_cast<double>(allpairs)));
    long long wantarcs = std::llround(s.arcs * n);
    auto done = [&] { return byorder ? reach->pairs >= wantpairs : narcs >= wantarcs; };
    for (int failed = 0; !done() && failed < 20 * n + 1000;) {
      int u = g.uniform(1, n - lasts);
      int lo = std::max(u + 1, firsts + 1);
      if (n - lasts < 1 || lo > n) break;
      int hi = byorder && g.chance(500000) ? std::min(n, lo + window - 1) : n;
      int v = g.uniform(lo, hi);
      bool refused = reaches(u, v);
      if (!refused && !byorder) {
        implied(u, v, true);
        refused = !found.empty();
      }
      if (refused) {
        ++failed;
        continue;
      }
      add(u, v);
      if (byorder) dropimplied(u, v);
      failed = 0;
    }
  }
};

struct relation {
  int from, to;
  lagkind kind;
  lagtype type;
  int value;
};

// The longest path between two activities over a network of start-to-start
// lags without cycles of positive length (label correcting, from a queue).
// `early` holds a longest path into each activity, `late` one out of it (0 at
// least), so that no path from a to b is longer than early[b] - early[a] nor
// than late[a] - late[b]: the search passes over an activity from which even
// that could not beat the path found.
struct longestpaths {
  struct edge {
    int to, w;
  };
  std::vector<std::vector<edge>> out, in; // in: `to` is the tail
  std::vector<long long> early, late, len;
  std::vector<char> queued;
  std::vector<int> touched;
  std::deque<int> queue;

  explicit longestpaths(int size)
      : out(size), in(size), early(size, 0), late(size, 0), len(size, LLONG_MIN), queued(size, 0) {}

  // An edge of a network whose edges all run from lower to higher numbers;
  // settle() then sets `early` and `late`.
  void add(int from, int to, int w) {
    out[from].push_back({to, w});
    in[to].push_back({from, w});
  }

  void settle() {
    const int size = static_cast<int>(out.size());
    for (int a = 0; a < size; ++a)
      for (const edge &e : in[a]) early[a] = std::max(early[a], early[e.to] + e.w);
    for (int a = size - 1; a >= 0; --a)
      for (const edge &e : out[a]) late[a] = std::max(late[a], e.w + late[e.to]);
  }

  // Raises `far` (early or late) along `edges` (out or in) from activity a on.
  void raise(std::vector<long long> &far, const std::vector<std::vector<edge>> &edges, int a) {
    queue.assign(1, a);
    queued[a] = 1;
    while (!queue.empty()) {
      int b = queue.front();
      queue.pop_front();
      queued[b] = 0;
      for (const edge &e : edges[b]) {
        if (far[b] + e.w <= far[e.to]) continue;
        far[e.to] = far[b] + e.w;
        if (!queued[e.to]) {
          queued[e.to] = 1;
          queue.push_back(e.to);
        }
      }
    }
  }

  // Any edge, once settled.
  void link(int from, int to, int w) {
    add(from, to, w);
    if (early[from] + w > early[to]) {
      early[to] = early[from] + w;
      raise(early, out, to);
    }
    if (w + late[to] > late[from]) {
      late[from] = w + late[to];
      raise(late, in, from);
    }
  }

  long long between(int from, int to) {
    for (int t : touched) len[t] = LLONG_MIN;
    touched.assign(1, from);
    len[from] = 0;
    queue.assign(1, from);
    queued[from] = 1;
    const long long most = std::min(early[to] - early[from], late[from] - late[to]);
    while (!queue.empty() && len[to] < most) {
      int a = queue.front();
      queue.pop_front();
      queued[a] = 0;
      long long bound = std::min(early[to] - early[a], late[a] - late[to]);
      if (len[a] + bound <= len[to]) continue;
      for (const edge &e : out[a]) {
        long long c = len[a] + e.w;
        long long &l = len[e.to];
        if (c <= l) continue;
        if (l == LLONG_MIN) touched.push_back(e.to);
        l = c;
        if (!queued[e.to]) {
          queued[e.to] = 1;
          queue.push_back(e.to);
        }
      }
    }
    for (int a : queue) queued[a] = 0;
    return len[to];
  }
};

lagtype drawtype(genrng &g, const settings &s) {
  int total = s.types[0] + s.types[1] + s.types[2] + s.types[3];
  int r = g.uniform(0, total - 1);
  for (int t = 0; t < nrlagtypes; ++t) {
    if (r < s.types[t]) return filetype(t + 1);
    r -= s.types[t];
  }
  return lagtype::fs;
}

// A network as the steps build it, in the order they draw from the stream.
struct draft {
  explicit draft(const settings &s) : N(s.activities), n(N - 2), end(N - 1), dur(N, 0), lp(N) {}
  const int N, n, end; // activities, real ones (1..n), the end
  std::vector<int> dur;
  std::vector<std::pair<int, int>> arcs; // the precedence arcs, sorted
  std::vector<int> weight;               // the strongest start-to-start lag of each arc
  std::vector<relation> rels;
  longestpaths lp;
  project two{2}; // the scratch pair of sslag
};

// Step 1: the durations of the real activities, then their precedence arcs.
void drawarcs(genrng &g, const settings &s, draft &x) {
  for (int i = 1; i <= x.n; ++i) x.dur[i] = g.uniform(s.dur[0], s.dur[1]);
  arcbuilder net(g, x.n, s.orderstrength >= 0);
  net.build(s);
  for (int u = 1; u <= x.n; ++u)
    for (int v : net.succ[u]) x.arcs.push_back({u, v});
  std::sort(x.arcs.begin(), x.arcs.end());
}

// Step 2: a minimal lag on every arc, now and then a second one.
void drawminimal(genrng &g, const settings &s, draft &x) {
  for (auto [u, v] : x.arcs) {
    int du = x.dur[u], dv = x.dur[v];
    int w = nolag;
    for (int k = 0; k < 1 || (k == 1 && g.chance(s.parallelppm)); ++k) {
      relation r{u, v, lagkind::minimal, drawtype(g, s), g.uniform(s.lags[0], s.lags[1])};
      x.rels.push_back(r);
      w = std::max(w, sslag(x.two, lagkind::minimal, r.type, r.value, du, dv));
    }
    x.weight.push_back(w);
    x.lp.add(u, v, w);
  }
}

// Step 3: maximal lags on the arcs to bound, drawn without repetition.
void drawmaximal(genrng &g, const settings &s, draft &x) {
  x.lp.settle();
  std::size_t bounded = static_cast<std::size_t>(
      std::llround(static_cast<double>(s.maxlagppm) / 1e6 * static_cast<double>(x.arcs.size())));
  std::vector<std::size_t> pick(x.arcs.size());
  for (std::size_t k = 0; k < pick.size(); ++k) pick[k] = k;
  for (std::size_t k = 0; k < bounded && k < pick.size(); ++k) {
    std::size_t other = k + static_cast<std::size_t>(
                                g.uniform(0, static_cast<int>(pick.size() - k - 1)));
    std::swap(pick[k], pick[other]);
    auto [u, v] = x.arcs[pick[k]];
    int du = x.dur[u], dv = x.dur[v];
    long long longest = x.lp.between(u, v);
    long long slack = g.chance(250000) ? 0 : g.uniform(1, std::max(1, s.lags[1] - s.lags[0]));
    lagtype type = drawtype(g, s);
    // The bound in start-to-start terms is st[v] <= st[u] + longest + slack;
    // the value of the chosen type that says so:
    long long value = longest + slack + sslag(x.two, lagkind::maximal, type, 0, du, dv);
    if (value < -maxvalue || value > maxvalue) continue; // beyond what a file may hold
    // The same bound seen from v: SF and FS swap.
    const lagtype mirror = type == lagtype::sf   ? lagtype::fs
                           : type == lagtype::fs ? lagtype::sf
                                                 : type;
    x.rels.push_back({u, v, lagkind::maximal, type, static_cast<int>(value)});
    x.rels.push_back({v, u, lagkind::minimal, mirror, static_cast<int>(-value)});
    x.lp.link(v, u, static_cast<int>(-(longest + slack)));
  }
}

// Step 4, over the precedence arcs alone (the maximal lags only raise the
// longest paths): `early` and `tail` are the longest paths from the start to
// each activity and from each activity to the end.
void linkdummies(draft &x) {
  const int N = x.N, n = x.n;
  const std::vector<std::pair<int, int>> &arcs = x.arcs;
  std::vector<long long> early(N, LLONG_MIN), tail(N, LLONG_MIN);
  std::vector<std::vector<std::size_t>> into(N);
  for (std::size_t k = 0; k < arcs.size(); ++k) into[arcs[k].second].push_back(k);
  for (int a = 1; a <= n; ++a) {
    long long &e = early[a];
    for (std::size_t k : into[a]) e = std::max(e, early[arcs[k].first] + x.weight[k]);
    if (e < 0) {
      x.rels.push_back({0, a, lagkind::minimal, lagtype::fs, 0});
      e = 0;
    }
  }
  // arcs are sorted by tail: walking them backwards meets the tails from n down.
  for (int a = n, k = static_cast<int>(arcs.size()) - 1; a >= 1; --a) {
    long long &t = tail[a];
    for (; k >= 0 && arcs[k].first == a; --k) t = std::max(t, x.weight[k] + tail[arcs[k].second]);
    if (t < x.dur[a]) {
      x.rels.push_back({a, x.end, lagkind::minimal, lagtype::fs, 0});
      t = x.dur[a];
    }
  }
  if (n == 0) x.rels.push_back({0, x.end, lagkind::minimal, lagtype::fs, 0});
}

// The instance file: each activity's relations by successor, then the
// resource values (a capacity per type, requests up to it, none for the
// dummies).
gprinstance written(genrng &g, const settings &s, draft &x) {
  gprinstance out;
  out.act.resize(x.N);
  for (int i = 0; i < x.N; ++i) out.act[i].dur = x.dur[i];
  std::stable_sort(x.rels.begin(), x.rels.end(), [](const relation &a, const relation &b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  for (const relation &r : x.rels) out.act[r.from].rel.push_back({r.to, r.kind, r.type, r.value});
  for (int r = 0; r < s.nrres; ++r) out.res.push_back(g.uniform(1, 10));
  for (int i = 0; i < x.N; ++i)
    for (int r = 0; r < s.nrres; ++r)
      out.act[i].res.push_back(i == 0 || i == x.end ? 0 : g.uniform(0, out.res[r]));
  return out;
}

gprinstance generateone(const settings &s, int number) {
  genrng g;
  g.state = static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.seed)) << 32 ^
            static_cast<std::uint32_t>(number);
  g.next();
  draft x(s);
  drawarcs(g, s, x);
  drawminimal(g, s, x);
  drawmaximal(g, s, x);
  linkdummies(x);
  return written(g, s, x);
}

// False, with a complaint, for a usage error.
bool readoptions(options &o, settings &s) {
  double maxlags = 0.0, parallel = 0.05;
  if (!o.integer("activities", s.activities, 3, maxgenerated) ||
      !o.integer("count", s.count, 1, 1000000) ||
      !o.integer("first", s.first, -1000000000, 1000000000) ||
      !o.integer("seed", s.seed, 0, 2147483647) || !o.text("out", s.out) ||
      !o.real("arcs", s.arcs, 0.0, 100.0) || !o.real("order-strength", s.orderstrength, 0.0, 1.0) ||
      !o.integers("durations", s.dur, 2, 0, 10000) || !o.integers("types", s.types, 4, 0, 1000) ||
      !o.integers("lags", s.lags, 2, -10000, 10000) || !o.real("maxlags", maxlags, 0.0, 1.0) ||
      !o.real("parallel", parallel, 0.0, 1.0) || !o.integer("resources", s.nrres, 0, 100) ||
      !o.finish())
    return false;
  if (!o.words().empty()) {
    o.complain("unexpected \"%s\" (see --help)", o.words()[0].c_str());
    return false;
  }
  if (s.activities == 0) {
    o.complain("--activities N is missing (see --help)");
    return false;
  }
  if (o.given("arcs") && o.given("order-strength")) {
    o.complain("give --arcs or --order-strength, not both");
    return false;
  }
  if (s.dur[0] > s.dur[1] || s.lags[0] > s.lags[1]) {
    o.complain("a range LO,HI needs LO <= HI");
    return false;
  }
  if (s.types[0] + s.types[1] + s.types[2] + s.types[3] == 0) {
    o.complain("--types needs a weight above 0");
    return false;
  }
  if (static_cast<long long>(s.first) + s.count - 1 > 2147483647LL) {
    o.complain("the instance numbers leave the 32-bit range");
    return false;
  }
  s.maxlagppm = ppm(maxlags);
  s.parallelppm = ppm(parallel);
  return true;
}

// Writes D<first>.gpr, ... into the folder; the exit status.
int writeall(const options &o, const settings &s) {
  std::error_code ec;
  std::filesystem::create_directories(s.out, ec);
  if (ec) {
    o.complain("cannot create %s: %s", s.out.c_str(), ec.message().c_str());
    return 1;
  }
  progress bar(static_cast<std::size_t>(s.count), "files");
  for (int k = 0; k < s.count; ++k) {
    bar.show(static_cast<std::size_t>(k));
    int number = s.first + k;
    char base[24];
    std::snprintf(base, sizeof base, "D%d.gpr", number);
    std::string name = (std::filesystem::path(s.out) / base).string();
    if (!writegpr(name.c_str(), generateone(s, number))) {
      bar.clear();
      o.complain("%s: cannot be written: %s", name.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}

} // namespace

int generatecommand(int argc, char **argv) {
  options o("generate", argc, argv);
  if (o.help()) {
    std::fputs(usagetext, stdout);
    return 0;
  }
  settings s;
  const bool force = o.flag("force");
  if (!readoptions(o, s)) return 2;
  auto text = [&](long long n) { return gprtext(generateone(s, static_cast<int>(n))); };
  if (!makeroom(o, s.out, s.first, static_cast<long long>(s.first) + s.count - 1, text, true,
                force))
    return 1;
  return writeall(o, s);
}

} // namespace quorrel
