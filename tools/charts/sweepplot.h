// The plot of a sweep, as SVG: the best NPV against the deadline, one line per
// interest rate, or, for a sweep of one deadline over several rates, the best
// NPV against the rate; with labelled axes, round ticks and a legend. Points without
// an optimum leave a gap; up to a few dozen points per line each gets a
// marker, beyond that the line alone stays readable.
#pragma once

#include <string>
#include <vector>

namespace quorrel {

struct sweepseries {
  double interest;         // of the line; against the rate: unused
  std::vector<double> x;   // the deadline of each point, or its rate
  std::vector<double> npv; // NaN where the point has no optimum
};

struct sweepplot {
  std::string name;     // the file, for the title
  std::string subtitle; // the parameters that hold for every point
  int earliestend;      // marked when it lies in the range shown
  // The NPV against the rate, one line at the one deadline `deadline`.
  bool againstrate = false;
  int deadline = 0;
  std::vector<sweepseries> series;
};

// The plot as one SVG document.
std::string sweepsvg(const sweepplot &p);

} // namespace quorrel
