// The project model: the tables that describe the one instance being solved,
// and what reading and preparing it works in.
//
// The reader fills them for every instance number in turn, the earliest-start
// routine adds the first schedule and the deadline, and the search reads them
// and rewrites the schedule. The per-activity tables are sized once, at
// construction; the network and the reader's text grow with the largest file
// read and are never shrunk, so a run of instances of one size allocates
// nothing after the first. Whoever solves on a thread of its own owns a
// project, and with it these buffers.
//
// Short names, one line each:
//   maxact    capacity: most activities an instance may have, both dummies included
//   nract     activities of the current instance; 0 is the dummy start, nract-1 the dummy end
//   nrres     resource types in the file, renewable or not
//   nrren     renewable resources held, the file's first nrren resource types
//   cap       cap[k]: units of renewable resource k available in every time unit
//   req       req[i * nrren + k]: units of k that activity i uses in every unit
//             of [st, st + dur); only a solve with resources reads them
//   deadline  latest start of the end activity: its earliest start plus the offset
//   dur       duration of each activity
//   cf        undiscounted cash flow of each activity, paid at its finish st+dur; drawn
//             ones are whole numbers, a project file may give any finite value
//   st        start time of each activity in the current schedule (nostart: none yet)
//   nrsuc(i)  length of the successor list of i
//   suc(i)    successor list of i in file order; an index may occur more than once
//   lag(i)    lag(i)[k] is the minimal start-to-start lag of the arc i -> suc(i)[k]:
//             st[j] >= st[i] + lag; for a pair listed twice, both arcs carry the
//             strongest lag the relations give that pair
//   unlisted  lags the file gives pairs that no list names, which take no part
//   in        the reader of the instance files, whose text buffer serves every
//             file this project reads
//   relax     the working tables of the earliest starts (relaxtables.h); the
//             search's relaxations use them too, and markorigin reads what the
//             last one left
//
// The arcs are numbered row by row in list order: row i holds arcs
// arcfirst[i]..arcfirst[i+1]-1, so a higher arc number means a higher tail or,
// for the same tail, an entry later in its list.
#pragma once

#include <cstddef>
#include <vector>

#include "instance/numberreader.h"
#include "instance/relaxtables.h"

namespace quorrel {

constexpr int nolag = -999999; // lag of an ordered pair without a known lag
constexpr int nostart = -999;  // start time of an activity that has none yet

// Largest magnitude of a duration or a lag value in a file. A converted lag is
// then at most 3 * maxvalue in magnitude, which keeps every sum of the search
// far from the 32-bit range.
constexpr int maxvalue = 100000;

// Most activities that the program takes, the two dummies included; the tool
// makes room for more when a file has them, and never for fewer.
constexpr int programmaxact = 1000;
// The help of quorrel, of quorrel-tool check and generate, both manual pages
// and the README say the number in words: change them with it.
static_assert(programmaxact == 1000, "the help texts and manual pages say 1000 activities");

struct project {
  explicit project(int capacity = programmaxact);

  int maxact;
  int nract = 0;
  int nrres = 0;
  int deadline = 0;
  std::vector<int> dur, st;
  std::vector<double> cf;
  int nrren = 0;
  std::vector<int> cap, req;
  int demand(int i, int k) const { return req[static_cast<std::size_t>(i) * nrren + k]; }
  // No resources, then nrren of them with capacities 0 and demands 0 for the
  // nract activities already counted.
  void clearresources() { setresources(0); }
  void setresources(int count) {
    nrren = count;
    cap.assign(static_cast<std::size_t>(count), 0);
    req.assign(static_cast<std::size_t>(nract) * count, 0);
  }

  int nrarcs() const { return arcfirst[nract]; }
  int nrsuc(int i) const { return arcfirst[i + 1] - arcfirst[i]; }
  const int *suc(int i) const { return archead.data() + arcfirst[i]; }
  int *lag(int i) { return arclag.data() + arcfirst[i]; }
  const int *lag(int i) const { return arclag.data() + arcfirst[i]; }

  // The lag of the pair i -> j: that of its arcs when a list names it,
  // otherwise what the relations gave it (0 on the diagonal, nolag when
  // nothing). A scan of row i and of `unlisted`, for checks and reports.
  int dist(int i, int j) const;

  // Building the network of an instance (nract already set): startnetwork
  // forgets the previous one, then addarc and addlag in any order, then
  // settlenetwork makes the rows and the lags of the arcs. Until it runs the
  // tables still describe the previous network.
  void startnetwork();
  // j joins the end of i's successor list
  void addarc(int i, int j) {
    newtail.push_back(i);
    newhead.push_back(j);
  }
  // the lag of the pair i -> j is at least value
  void addlag(int i, int j, int value) { newlags.push_back({i, j, value}); }
  void settlenetwork();
  // A settled network changed by one arc, as a rebuild with that arc listed
  // (or left out) would make it: j enters i's list at position `at` (an arc
  // number of row i, or the row's end) with `value`, the lag of its pair;
  // arc a leaves. Neither touches another arc's lag, so the caller makes sure
  // that no other arc shares the pair, and neither normalises.
  void insertarc(int i, int at, int j, int value);
  void removearc(int a);

  struct pairlag {
    int tail, head, value;
  };
  std::vector<pairlag> unlisted; // by tail, then head; one entry per pair, its strongest lag

  std::vector<int> arcfirst; // nract+1 entries in use
  std::vector<int> archead, arclag;

  numberreader in;
  relaxtables relax;

private:
  // What the reader has added since startnetwork, and the work tables of
  // settlenetwork, all grown with the largest network read.
  std::vector<int> newtail, newhead;
  std::vector<pairlag> newlags;
  std::vector<int> cursor, lagorder, seen, best, listed;
};

} // namespace quorrel
