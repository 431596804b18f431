// The project model: the tables that describe the one instance being solved.
//
// The reader fills them for every instance number in turn, the earliest-start
// routine adds the first schedule and the deadline, and the search reads them
// and rewrites the schedule. Capacity is fixed once, at construction; nothing is
// allocated per instance.
//
// Short names, one line each:
//   maxact    capacity: most activities an instance may have, both dummies included
//   nract     activities of the current instance; 0 is the dummy start, nract-1 the dummy end
//   nrres     resource types in the file; only used to skip the resource values
//   deadline  latest start of the end activity: its earliest start plus the offset
//   dur       duration of each activity
//   cf        undiscounted cash flow of each activity, paid at its finish st+dur; drawn
//             ones are whole numbers, a project file may give any finite value
//   st        start time of each activity in the current schedule (nostart: none yet)
//   nrsuc     length of each successor list
//   suc       successor lists, row i in file order; an index may occur more than once
//   dist      dist(i,j) is the minimal start-to-start lag: st[j] >= st[i] + dist(i,j)
#pragma once

#include <cstddef>
#include <vector>

constexpr int nolag = -999999; // dist entry of an ordered pair without a known lag
constexpr int nostart = -999;  // start time of an activity that has none yet

// Largest magnitude of a duration or a lag value in a file. A converted lag is
// then at most 3 * maxvalue in magnitude, which keeps every sum of the search
// far from the 32-bit range.
constexpr int maxvalue = 100000;

struct project {
  explicit project(int capacity = 1000);

  int maxact;
  int nract = 0;
  int nrres = 0;
  int deadline = 0;
  std::vector<int> dur, st, nrsuc;
  std::vector<double> cf;

  int *suc(int i) { return &sucbuf[static_cast<std::size_t>(i) * maxact]; }
  const int *suc(int i) const { return &sucbuf[static_cast<std::size_t>(i) * maxact]; }
  int &dist(int i, int j) { return distbuf[static_cast<std::size_t>(i) * (maxact + 1) + j]; }
  int dist(int i, int j) const { return distbuf[static_cast<std::size_t>(i) * (maxact + 1) + j]; }

  // Sets every entry of dist that an instance of up to maxact activities can read
  // back to nolag, the diagonal to 0. Only rows and columns that an earlier
  // instance may have written are touched; the others still hold the reset.
  void resetdist();

  std::vector<int> sucbuf;  // maxact+1 rows of maxact entries
  std::vector<int> distbuf; // maxact+1 rows of maxact+1 entries
  int distused = 0;         // rows and columns 0..distused-1 may differ from the reset
};
