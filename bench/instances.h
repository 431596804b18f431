// Instances for the benchmark and the reference comparison, as the text of an
// instance file, so that they reach the tables through the program's reader.
//
//   generategpr  a random network with every lag type, maximal lags that close
//                cycles, repeated pairs and many ties; always has a schedule
//   schtogpr     a .sch benchmark file (arc i -> j with lag L: S_j >= S_i + L)
//                turned into the same text, each arc a start-to-start minimal lag
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct genparams {
  int nract = 100;    // activities, both dummies included
  int maxpred = 3;    // each real activity gets 1..maxpred arcs from earlier ones
  int window = 20;    // drawn among the `window` activities before it
  int backpct = 30;   // percent of activities that get a maximal lag back to an earlier one
  int maxdur = 10;    // real durations 1..maxdur (0 with zerodurpct percent)
  int zerodurpct = 0; //
  int lagspread = 5;  // lag values 0..lagspread
  int backslack = 10; // a maximal lag leaves 0..backslack units of room at the earliest starts
  int nrres = 0;      // resource values to skip
};

namespace benchdetail {

// Start-to-start lag that a minimal relation of the given type and value
// gives from i to j, as the reader converts it.
inline int sslag(int type, int value, int di, int dj) {
  switch (type) {
  case 1: return value;
  case 2: return value - dj;
  case 3: return value + di;
  default: return value - dj + di;
  }
}

} // namespace benchdetail

// The earliest starts of the minimal lags come first; every maximal lag is
// then chosen to hold at them, so no cycle has a positive length.
inline std::string generategpr(const genparams &g, std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = g.nract;
  const int end = n - 1;
  struct relation {
    int succ, kind, type, value;
  };
  std::vector<std::vector<relation>> rows(n);
  std::vector<int> dur(n, 0), es(n, 0), outdeg(n, 0);
  for (int i = 1; i < end; ++i) dur[i] = uniform(0, 99) < g.zerodurpct ? 0 : uniform(1, g.maxdur);

  for (int j = 1; j < end; ++j) {
    int preds = uniform(1, g.maxpred);
    for (int k = 0; k < preds; ++k) {
      int i = uniform(std::max(0, j - g.window), j - 1);
      int type = uniform(1, 4);
      int value = uniform(0, g.lagspread);
      rows[i].push_back({j + 1, 1, type, value});
      ++outdeg[i];
      es[j] = std::max(es[j], es[i] + benchdetail::sslag(type, value, dur[i], dur[j]));
    }
  }
  for (int i = 0; i < end; ++i)
    if (outdeg[i] == 0 || uniform(0, 99) < 5) {
      int value = uniform(0, g.lagspread);
      rows[i].push_back({end + 1, 1, 3, value});
      es[end] = std::max(es[end], es[i] + dur[i] + value);
    }

  // Maximal lags S_i <= S_j - c, i before j, written either as a minimal lag
  // with a negative value listed under j, or as a maximal lag listed under i
  // together with an entry under j that lists the pair in that direction.
  for (int j = 2; j < end; ++j) {
    if (uniform(0, 99) >= g.backpct) continue;
    int i = uniform(std::max(1, j - g.window), j - 1);
    int c = es[i] - es[j] - uniform(0, g.backslack); // dist(j,i); holds at es
    int type = uniform(1, 4);
    int di = dur[i], dj = dur[j];
    if (uniform(0, 1) == 0) {
      int value = type == 1 ? c : type == 2 ? c + di : type == 3 ? c - dj : c + di - dj;
      rows[j].push_back({i + 1, 1, type, value});
    } else {
      // kind 2 under j with successor i: S_i <= S_j + L fills dist(i,j), which
      // is not what is wanted; so the pair is listed under i, the lag goes to
      // dist(j,i), and j lists i with a relation of no effect.
      int value = type == 1 ? -c : type == 2 ? dj - c : type == 3 ? -c - di : dj - di - c;
      rows[i].push_back({j + 1, 2, type, value});
      rows[j].push_back({i + 1, 3, 1, 0});
    }
  }

  std::string text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %d", n, g.nrres);
  text += buf;
  for (int r = 0; r < g.nrres; ++r) text += " 7";
  text += '\n';
  for (int i = 0; i < n; ++i) {
    std::shuffle(rows[i].begin(), rows[i].end(), rng); // list order decides ties
    std::snprintf(buf, sizeof buf, "%d", dur[i]);
    text += buf;
    for (int r = 0; r < g.nrres; ++r) text += " 1";
    std::snprintf(buf, sizeof buf, " %zu", rows[i].size());
    text += buf;
    for (const relation &x : rows[i]) {
      std::snprintf(buf, sizeof buf, "  %d %d %d %d", x.succ, x.kind, x.type, x.value);
      text += buf;
    }
    text += '\n';
  }
  return text;
}

// False when the file cannot be read or is not a .sch network.
inline bool schtogpr(const char *path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream whole;
  whole << in.rdbuf();
  std::string raw = whole.str();
  for (char &c : raw)
    if (c == '[' || c == ']') c = ' ';
  std::istringstream tok(raw);
  int real, nrres, x, y;
  if (!(tok >> real >> nrres >> x >> y) || real < 0) return false;
  const int n = real + 2;
  std::vector<std::vector<int>> succ(n), lag(n);
  for (int k = 0; k < n; ++k) {
    int index, modes, m;
    if (!(tok >> index >> modes >> m) || index != k || m < 0) return false;
    succ[k].resize(m);
    lag[k].resize(m);
    for (int s = 0; s < m; ++s) tok >> succ[k][s];
    for (int s = 0; s < m; ++s) tok >> lag[k][s];
  }
  std::vector<int> dur(n);
  for (int k = 0; k < n; ++k) {
    int index, mode;
    if (!(tok >> index >> mode >> dur[k]) || index != k) return false;
    for (int r = 0; r < nrres; ++r) tok >> x;
  }
  if (!tok) return false;
  std::ostringstream out;
  out << n << " 0\n";
  for (int k = 0; k < n; ++k) {
    out << dur[k] << ' ' << succ[k].size();
    for (std::size_t s = 0; s < succ[k].size(); ++s)
      out << "  " << succ[k][s] + 1 << " 1 1 " << lag[k][s];
    out << '\n';
  }
  text = out.str();
  return true;
}
