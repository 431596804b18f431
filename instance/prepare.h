// Preparing an instance once it is read, as the program, every command of the
// tool, the library and the bench do it, in this order: the cash flows, the
// earliest starts of the lags as read, the deadline (given, or that earliest
// end plus an offset), the normalised lags and, for whoever looks at them
// before a search, the earliest starts once the lags are normalised.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

struct preparation {
  // The cash flows: `given`, one per activity, when it is not empty; else
  // those the reader has left in cf when `keep` (a project file gives its
  // own); else drawn as the program draws them, one pair of draws per
  // activity in index order from the generator seeded with `seed`, pctneg
  // percent negative, each listed to `listing` when it is open.
  std::vector<double> given;
  bool keep = false;
  std::uint32_t seed = 0; // the program's is 0
  int pctneg = 50;
  std::FILE *listing = nullptr;
  // The deadline: `deadline` when `fixeddeadline`, else the earliest end of
  // the lags as read plus `offset`.
  bool fixeddeadline = false;
  int deadline = 0;
  int offset = 0;
  // Whether the start marks count as numbers, as the instance files' rules
  // have it: an end activity whose earliest start as read comes from a mark
  // gets its deadline from there, with a note. Without (a project file, whose
  // reader adds no mark) such an instance is refused, as read or once the
  // lags are normalised.
  bool marks = true;
  // Also the earliest starts once the lags are normalised (the schedule the
  // search starts from, which it only ever delays), and the failures that
  // they show before any search.
  bool normalised = false;
};

struct preparedtimes {
  int rawend = 0;      // the end activity's earliest start, lags as read
  bool raised = false; // the normalisation raised a lag (normlags)
  int offset = 0;      // the deadline less rawend
  // Empty, or why the end activity's earliest start as read, and with it the
  // deadline, comes from a start mark and not from activity 0.
  std::string note;
  // With `normalised`: the earliest starts once the lags are normalised, and
  // the end activity's among them.
  std::vector<int> earliest;
  int earliestend = 0;
};

// Prepares the instance that `p` holds, as `w` says: cf, p.deadline and the
// normalised lags, and st left as the earliest starts of the lags as read.
// False, with the reason in `d`, when a cycle of positive length leaves no
// schedule or lags push activity 0 past 0 (infeasible), or, without
// w.marks, when the end activity's earliest start does not come from
// activity 0 (endfromzero). A deadline before the earliest end is left for
// the caller or the search.
bool prepare(project &p, const preparation &w, preparedtimes &out, diagnosis &d);

} // namespace quorrel
