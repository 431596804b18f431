// readnetwork: the instance text parsed once into numbers, then the steps the
// program takes after reading, each as the program defines it: cash flows from
// its generator (reseeded with 0 per instance), earliest starts over the lags
// as read, the deadline, the normalised lags, the earliest starts over those,
// and the deadline arc in place of the end activity's list.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/longestpaths.h"
#include "bench/network.h"

namespace {

constexpr int nostart = -999;  // the start value of every activity but the first
constexpr int nolag = -999999; // the lag of a listed pair that no relation gives a lag
constexpr long long cap = 1000000000;

// Whitespace-separated decimal integers, as "%d" reads them.
struct numbers {
  const char *at, *end;
  bool next(long long &v) {
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
    bool negative = false;
    if (at < end && (*at == '-' || *at == '+')) negative = *at++ == '-';
    if (at == end || *at < '0' || *at > '9') return false;
    long long x = 0;
    while (at < end && *at >= '0' && *at <= '9') {
      x = x * 10 + (*at++ - '0');
      if (x > cap) return false;
    }
    v = negative ? -x : x;
    return true;
  }
  bool next(int &v) {
    long long x;
    if (!next(x)) return false;
    v = static_cast<int>(x);
    return true;
  }
};

// The program's cash-flow generator and its two draws per activity.
struct cashdraws {
  std::uint32_t state = 0;
  int draw() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
  }
  int cashflow(int i, int n, int pctneg) {
    int value = draw() % 500 + 1;
    if (draw() % 100 < pctneg) value = -value;
    return i == 0 || i == n - 1 ? 0 : value;
  }
};

struct relation {
  int tail, head, kind, type, value;
};

// The start-to-start lag a relation puts on its ordered pair, written as the
// pair (from, to) it bounds: S_to >= S_from + lag. False for a relation of no
// effect.
bool sslag(const relation &r, const std::vector<int> &dur, int &from, int &to, int &lag) {
  const int di = dur[r.tail], dj = dur[r.head], v = r.value;
  if (r.kind == 1) {
    from = r.tail, to = r.head;
    switch (r.type) {
    case 1: lag = v; return true;
    case 2: lag = v - dj; return true;
    case 3: lag = v + di; return true;
    case 4: lag = v - dj + di; return true;
    default: return false;
    }
  }
  if (r.kind == 2) {
    from = r.head, to = r.tail;
    switch (r.type) {
    case 1: lag = -v; return true;
    case 2: lag = dj - v; return true;
    case 3: lag = -v - di; return true;
    case 4: lag = dj - di - v; return true;
    default: return false;
    }
  }
  return false;
}

bool starts(const network &net, std::vector<long long> &st, std::string &why) {
  st.assign(net.n, nostart);
  st[0] = 0;
  if (longestpaths(net.n, net.first.data(), net.head.data(), net.lag.data(), st, true)) return true;
  why = "a cycle of positive length";
  return false;
}

} // namespace

bool readnetwork(const char *text, std::size_t size, const lpsetting &g, network &net,
                 std::string &why) {
  numbers in{text, text + size};
  int n = 0, nrres = 0, skip;
  if (!in.next(n) || !in.next(nrres) || n < 2 || nrres < 0) {
    why = "not an instance header";
    return false;
  }
  for (int r = 0; r < nrres; ++r)
    if (!in.next(skip)) {
      why = "the file ends early";
      return false;
    }
  net.n = n;
  net.dur.assign(n, 0);
  std::vector<relation> rel;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    if (!in.next(net.dur[i])) {
      why = "the file ends early";
      return false;
    }
    for (int r = 0; r < nrres; ++r) in.next(skip);
    if (!in.next(m) || m < 0) {
      why = "a successor count is missing";
      return false;
    }
    for (int s = 0; s < m; ++s) {
      relation x{i, 0, 0, 0, 0};
      if (!in.next(x.head) || !in.next(x.kind) || !in.next(x.type) || !in.next(x.value) ||
          x.head < 1 || x.head > n) {
        why = "a relation is malformed";
        return false;
      }
      --x.head;
      rel.push_back(x);
    }
  }

  // One arc per listed ordered pair, row by row in list order.
  std::vector<int> mark(n, -1);
  net.first.assign(n + 1, 0);
  net.head.clear();
  for (std::size_t k = 0; k < rel.size();) {
    int i = rel[k].tail;
    for (; k < rel.size() && rel[k].tail == i; ++k) {
      int j = rel[k].head;
      if (mark[j] == i) continue;
      mark[j] = i;
      net.head.push_back(j);
    }
    net.first[i + 1] = static_cast<int>(net.head.size());
  }
  for (int i = 0; i < n; ++i) net.first[i + 1] = std::max(net.first[i + 1], net.first[i]);
  net.lag.assign(net.head.size(), nolag);
  for (int i = 0; i < n; ++i) // the diagonal of the lag matrix starts at 0
    for (int a = net.first[i]; a < net.first[i + 1]; ++a)
      if (net.head[a] == i) net.lag[a] = 0;

  // Each relation raises the lag of its pair, when that pair is listed.
  std::vector<int> bytail(n + 1, 0), order(rel.size());
  std::vector<int> from(rel.size()), lag(rel.size());
  for (std::size_t k = 0; k < rel.size(); ++k) {
    int to = 0;
    if (!sslag(rel[k], net.dur, from[k], to, lag[k])) from[k] = -1;
    else ++bytail[from[k] + 1];
    rel[k].head = to; // from here on: the pair (from[k], rel[k].head)
  }
  for (int i = 0; i < n; ++i) bytail[i + 1] += bytail[i];
  {
    std::vector<int> fill(bytail.begin(), bytail.end() - 1);
    for (std::size_t k = 0; k < rel.size(); ++k)
      if (from[k] >= 0) order[fill[from[k]]++] = static_cast<int>(k);
  }
  std::fill(mark.begin(), mark.end(), -1);
  for (int i = 0; i < n; ++i) {
    for (int a = net.first[i]; a < net.first[i + 1]; ++a) mark[net.head[a]] = a;
    for (int q = bytail[i]; q < bytail[i + 1]; ++q) {
      std::size_t k = order[q];
      int a = mark[rel[k].head];
      if (a >= 0) net.lag[a] = std::max(net.lag[a], lag[k]);
    }
    for (int a = net.first[i]; a < net.first[i + 1]; ++a) mark[net.head[a]] = -1;
  }

  cashdraws rng;
  net.cf.resize(n);
  for (int i = 0; i < n; ++i) net.cf[i] = rng.cashflow(i, n, g.pctneg);

  const int end = n - 1;
  std::vector<long long> st;
  if (!starts(net, st, why)) return false;
  net.deadline = static_cast<int>(st[end]) + g.dlextra;
  // Nothing starts before the start activity or ends after the end activity.
  for (int a = net.first[0]; a < net.first[1]; ++a) net.lag[a] = std::max(net.lag[a], 0);
  for (int i = 0; i < end; ++i)
    for (int a = net.first[i]; a < net.first[i + 1]; ++a)
      if (net.head[a] == end) net.lag[a] = std::max(net.lag[a], net.dur[i]);
  if (!starts(net, st, why)) return false;
  if (st[0] > 0) {
    why = "the lags into the start activity make it start after 0";
    return false;
  }
  if (st[end] > net.deadline) {
    why = "the deadline cannot be met";
    return false;
  }
  net.es.resize(n);
  for (int i = 0; i < n; ++i) net.es[i] = static_cast<int>(st[i]);
  // The deadline arc replaces whatever the end activity lists.
  net.head.resize(net.first[end] + 1);
  net.lag.resize(net.head.size());
  net.head.back() = 0;
  net.lag.back() = -net.deadline;
  net.first[n] = static_cast<int>(net.head.size());
  return true;
}
