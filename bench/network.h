// The benchmark's own view of an instance, for the linear program it hands to
// Clp. It is read from the instance text without the program's reader or
// tables, so that the LP's answer is an independent check of the search's
// NPV, and so that the LP side reads a file of any size in memory that grows
// with the network.
//
//   n         activities, both dummies included; 0 is the start, n-1 the end
//   deadline  latest start of the end activity: its earliest start (lags as
//             read) plus the offset
//   dur, cf   durations, and cash flows drawn as the program draws them
//   es        earliest starts over the normalised lags, as the search starts
//   first, head, lag   the arcs of the solve, row i from first[i] to
//             first[i+1]-1: one per listed ordered pair, with the largest lag
//             its relations give (the program's lag matrix keeps the same);
//             the end activity's row holds only the deadline arc end -> 0
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct network {
  int n = 0;
  int deadline = 0;
  std::vector<int> dur, cf, es;
  std::vector<int> first, head, lag;
};

// The settings a run draws and bounds an instance with.
struct lpsetting {
  int pctneg = 50;
  int dlextra = 10;
  double interest = 0.01;
};

// Reads the text of a .gpr file. False, with the reason in `why`, when the
// text is not an instance, when a cycle of positive length or the deadline
// leaves no schedule.
bool readnetwork(const char *text, std::size_t size, const lpsetting &g, network &net,
                 std::string &why);

// What one solve by Clp gives.
struct lpresult {
  bool optimal = false;
  double npv = 0.0;
  int iterations = 0; // dual simplex iterations
  int columns = 0;    // activities whose start is not fixed by the bounds
  int rows = 0;       // arcs that the bounds do not imply
};

// The strongest linear program of the instance (see solvelp.cpp), solved by
// Clp's dual simplex from a slack basis that is dual feasible.
lpresult solvelp(const network &net, double interest);
