// The project file: a planner's own project as one JSON object.
//
//   activities  [{"id": "dig" or 7, "duration": 0..100000, "cashflow": number
//                 (at the finish, default 0), "name": "text" (optional)}, ...]
//   relations   [{"from": id, "to": id, "type": "SS"|"SF"|"FS"|"FF" (default FS),
//                 "min": lag, "max": lag}, ...]: the difference of the type
//                 (SS = S_to - S_from, SF = F_to - S_from, FS = S_to - F_from,
//                 FF = F_to - F_from, F = S + duration) is at least min and at
//                 most max; min = 0 when neither is given
//   deadline    the project ends by this time (optional)
//   interest    continuous rate per time unit (optional)
//   start, end  ids of the project's first and last activity (optional, both
//               or neither)
//
// Without start and end the reader adds a dummy start at index 0, which
// precedes every activity, and a dummy end at the last index, which follows
// every activity; the activities take the indices 1.. in file order. With
// them, the start takes index 0, the end the last index, the others the
// indices between in file order, and nothing is added: the network means what
// an instance file with the same relations means.
//
// A minimal lag of a relation is the arc from -> to, a maximal lag the
// reversed arc to -> from, each listed where it leaves, in file order, and
// converted to a start-to-start lag as the instance reader converts its
// relations (of several on one pair the strongest holds). The added dummies'
// arcs come after the file's: the start's row lists every activity in file
// order, and each activity's row ends with its arc to the end.
//
// An id is known by its text: the whole number 7 and the text "7" name the
// same activity. Whole-number fields take no fraction, not even ".0". Every
// key must be one of those above, so that a misspelt one is caught.
#pragma once

#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// What a project file gives beyond the project tables.
struct projectinfo {
  std::vector<std::string> id;   // per index: the file's id as text; "" for an added dummy
  std::vector<std::string> name; // per index: the file's name; "" when it has none
  bool hasdeadline = false;
  int deadline = 0;
  bool hasinterest = false;
  double interest = 0.0;
  int relations = 0;   // in the file
  int lags[2][4] = {}; // their minimal and maximal lags by type: SS, SF, FS, FF
};

// Most a deadline may be from time 0 either way, in a file or an option.
constexpr int maxdeadline = 10000000;

// Fills nract, nrres (0), dur, cf, nrsuc, suc and dist from the project file
// at `path`, and `info`. False, with the reason in `d` (notfound, toomany or
// badfile), when the file cannot be used; the tables are then unchanged
// except for nract when there are too many activities.
bool readproject(const char *path, project &p, projectinfo &info, diagnosis &d);

// The activities that reading `path` makes, added dummies included; -1 when
// the file cannot be read as a project file.
int peekproject(const char *path);

} // namespace quorrel
