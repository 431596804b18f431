// solvelp: the instance as the strongest linear program at hand, solved by
// Clp's dual simplex.
//
// The variables are x_i = exp(-interest (S_i - ES_i)), in (0, 1] for a start
// at or after the earliest start. An arc i -> j with lag l, S_j >= S_i + l,
// becomes x_j <= exp(interest (ES_j - ES_i - l)) x_i: linear, and written as
// exp(-interest (ES_j - ES_i - l)) x_j - x_i <= 0 every coefficient lies in
// (0, 1], since the earliest starts leave every arc a slack of at least 0.
// The deadline and the arcs into activity 0 give the latest starts LS_i (the
// longest path from i to activity 0 over every arc, the deadline arc
// end -> 0 with lag -deadline among them, bounds S_i <= -that); so every x_i
// has the bounds exp(-interest (LS_i - ES_i)) <= x_i <= 1. Those bounds
// already imply every arc with LS_i + l <= ES_j, which is left out, and so is
// every activity with ES_i = LS_i (activity 0 among them: x = 1), whose arcs
// the bounds all imply. The objective is
// sum cf_i exp(-interest (ES_i + dur_i)) x_i, to be maximised.
//
// The start is the slack basis, every arc's row basic and every x at a bound.
// Clp's dual simplex makes that basis dual feasible by itself, without a phase
// 1, since every x has two finite bounds: it puts each x at the bound its
// objective coefficient prefers (1 for a positive one, the lower bound
// otherwise; after its first iteration every column of a UBO500 instance
// stands so in the base setting), where the reduced cost is the coefficient
// itself. Handing Clp that start with every column's status set was as fast
// in the base setting and up to 2.5 times slower in the hard one (Clp 1.17.6),
// so the start is left to Clp.
//
// Interest above 0 is assumed (the transformation turns round below it).
#include <ClpSimplex.hpp>

#include <cmath>
#include <vector>

#include "bench/longestpaths.h"
#include "bench/network.h"

lpresult solvelp(const network &net, double interest) {
  const int n = net.n;
  const int arcs = net.first[n];
  lpresult out;

  // Latest starts: longest paths to activity 0 over the arcs grouped by head.
  std::vector<int> pfirst(n + 1, 0), ptail(arcs), plag(arcs);
  for (int a = 0; a < arcs; ++a) ++pfirst[net.head[a] + 1];
  for (int i = 0; i < n; ++i) pfirst[i + 1] += pfirst[i];
  {
    std::vector<int> fill(pfirst.begin(), pfirst.end() - 1);
    for (int i = 0; i < n; ++i)
      for (int a = net.first[i]; a < net.first[i + 1]; ++a) {
        int q = fill[net.head[a]]++;
        ptail[q] = i;
        plag[q] = net.lag[a];
      }
  }
  std::vector<long long> tozero(n, unreached);
  tozero[0] = 0;
  if (!longestpaths(n, pfirst.data(), ptail.data(), plag.data(), tozero, false)) return out;

  // Columns: the activities the bounds leave free.
  std::vector<int> col(n, -1);
  std::vector<double> collb, colub, obj;
  std::vector<double> weight(n);
  for (int i = 0; i < n; ++i) {
    weight[i] = net.cf[i] * std::exp(-interest * (net.es[i] + net.dur[i]));
    if (tozero[i] != unreached && -tozero[i] <= net.es[i]) continue; // fixed at its earliest start
    col[i] = out.columns++;
    collb.push_back(tozero[i] == unreached
                        ? 0.0
                        : std::exp(-interest * static_cast<double>(-tozero[i] - net.es[i])));
    colub.push_back(1.0);
    obj.push_back(weight[i]);
  }

  // Rows: the arcs the bounds leave open, (1/a) x_j - x_i <= 0.
  struct row {
    int i, j;
    double inv;
  };
  std::vector<row> rows;
  std::vector<int> count(out.columns + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (col[i] < 0) continue;
    for (int a = net.first[i]; a < net.first[i + 1]; ++a) {
      int j = net.head[a];
      if (j == i || col[j] < 0) continue;
      if (tozero[i] != unreached && -tozero[i] + net.lag[a] <= net.es[j]) continue;
      rows.push_back({col[i], col[j], std::exp(-interest * (net.es[j] - net.es[i] - net.lag[a]))});
      ++count[col[i] + 1];
      ++count[col[j] + 1];
    }
  }
  out.rows = static_cast<int>(rows.size());
  for (int c = 0; c < out.columns; ++c) count[c + 1] += count[c];
  std::vector<int> index(count[out.columns]);
  std::vector<double> value(count[out.columns]);
  {
    std::vector<int> fill(count.begin(), count.end() - 1);
    for (int r = 0; r < out.rows; ++r) {
      index[fill[rows[r].j]] = r;
      value[fill[rows[r].j]++] = rows[r].inv;
      index[fill[rows[r].i]] = r;
      value[fill[rows[r].i]++] = -1.0;
    }
  }
  std::vector<double> rowlb(out.rows, -COIN_DBL_MAX), rowub(out.rows, 0.0);

  ClpSimplex m;
  m.setLogLevel(0);
  m.loadProblem(out.columns, out.rows, count.data(), index.data(), value.data(), collb.data(),
                colub.data(), obj.data(), rowlb.data(), rowub.data());
  m.setOptimizationDirection(-1.0);
  // The variables are scaled already (every coefficient and bound in (0, 1]);
  // with the default tolerances of 1e-7 some NPVs of the largest benchmark set
  // come out visibly off, with these they agree with the search to 1e-9.
  m.scaling(0);
  m.setPrimalTolerance(1e-9);
  m.setDualTolerance(1e-9);
  m.dual();
  out.iterations = m.numberIterations();
  if (m.status() != 0) return out;
  out.optimal = true;
  // In the order in which the search sums its NPV.
  const double *sol = m.getColSolution();
  for (int i = n - 1; i >= 1; --i) out.npv += weight[i] * (col[i] < 0 ? 1.0 : sol[col[i]]);
  return out;
}
