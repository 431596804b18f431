// One fuzz case: arbitrary bytes as one instance file, read from memory, then
// cash flows, earliest starts, deadline, normalised lags and the search, under
// a few run parameters. Shared by the fuzz target and by the test that replays
// the regression files, so both judge an input the same way.
//
// A case fails when a report is not one the step may give, when a solved run
// does not start activity 0 at 0, misses the deadline, has no finite net
// present value or fails the certificate of optimality, or when solving the
// same instance twice gives different results.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "instance/prepare.h"
#include "instance/readgpr.h"
#include "search/certificate.h"
#include "search/search.h"

using namespace quorrel;

struct fuzzrun {
  int pctneg;
  int offset;
  double interest;
};

// Every percentage 0/50/100, offset 0/10/-5/1000 and rate 0/0.01/0.05 occurs.
inline constexpr fuzzrun fuzzruns[] = {
    {0, 0, 0.01},      {50, 10, 0.05}, {100, -5, 0.01},
    {100, 1000, 0.05}, {50, 0, 0.0},   {50, 1000, 0.01},
};

class fuzzbench {
public:
  // Empty when the input is handled soundly, otherwise what went wrong.
  std::string check(const std::uint8_t *data, std::size_t size) {
    in.openmemory(reinterpret_cast<const char *>(data), size);
    diagnosis d;
    if (!readgpr(p, in, d)) {
      if (d.kind != failure::badfile && d.kind != failure::toomany)
        return "the reader gave " + kind(d);
      if (d.reason[0] == 0) return "the reader gave no reason";
      return {};
    }
    save();
    bool first = true;
    int firstiter = 0;
    double firstnpv = 0.0;
    for (const fuzzrun &run : fuzzruns) {
      std::string fault;
      int outcome = solveonce(run, fault);
      if (!fault.empty()) return fault;
      if (outcome < 0) return {}; // no schedule at all: the same for every run
      if (first && outcome == 1) {
        firstiter = s.nriter;
        firstnpv = s.npv;
      }
      first = false;
    }
    // The first run again: nothing of the other runs may leak into it.
    std::string fault;
    int outcome = solveonce(fuzzruns[0], fault);
    if (!fault.empty()) return fault;
    if (outcome == 1 && (s.nriter != firstiter || !same(s.npv, firstnpv)))
      return "solving the same instance twice gives different results";
    return {};
  }

private:
  static std::string kind(const diagnosis &d) {
    return std::string(describe(d.kind).word) + " (" + d.reason + ")";
  }
  static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

  // What readgpr left and normlags changes: the lags of the arcs.
  void save() { lags.assign(p.arclag.begin(), p.arclag.end()); }
  void restore() { std::copy(lags.begin(), lags.end(), p.arclag.begin()); }

  // 1 solved and certified, 0 reported, -1 no earliest starts; `fault` set
  // when the outcome is unsound.
  int solveonce(const fuzzrun &run, std::string &fault) {
    restore();
    const int end = p.nract - 1;
    diagnosis d;
    preparation w; // cash flows drawn from seed 0, as the program draws them
    w.pctneg = run.pctneg;
    w.offset = run.offset;
    preparedtimes times;
    if (!prepare(p, w, times, d)) {
      if (d.kind != failure::infeasible && d.kind != failure::notconnected)
        fault = "the earliest starts gave " + kind(d);
      return -1;
    }
    s.fitarcs(p.nrarcs());
    if (!solve(p, s, run.interest, d)) {
      if (d.kind != failure::infeasible && d.kind != failure::notconnected &&
          d.kind != failure::unbounded && d.kind != failure::badfile)
        fault = "the search gave " + kind(d);
      else if (d.reason[0] == 0) fault = "the search gave no reason";
      return 0;
    }
    char why[256] = {};
    if (p.st[0] != 0) std::snprintf(why, sizeof why, "activity 0 starts at %d", p.st[0]);
    else if (p.st[end] > p.deadline)
      std::snprintf(why, sizeof why, "the end starts at %d, after the deadline %d", p.st[end],
                    p.deadline);
    else if (!std::isfinite(s.npv))
      std::snprintf(why, sizeof why, "the net present value is %g", s.npv);
    else if (!certify(p, s, run.interest, why, sizeof why) && why[0] == 0)
      std::snprintf(why, sizeof why, "the certificate fails");
    if (why[0] != 0) {
      char text[400];
      std::snprintf(text, sizeof text,
                    "pctneg %d, offset %d, interest %g: reported optimal, but %s", run.pctneg,
                    run.offset, run.interest, why);
      fault = text;
    }
    return 1;
  }

  project p{1000};
  searchstate s{1000};
  numberreader in;
  std::vector<int> lags;
};
