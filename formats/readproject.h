// The project file: a planner's own project as one JSON object.
//
//   activities  [{"id": "dig" or 7, "duration": 0..100000, "cashflow": number
//                 (at the finish, default 0), "name": "text" (optional)}, ...]
//   relations   [{"from": id, "to": id, "type": "SS"|"SF"|"FS"|"FF" (default FS),
//                 "min": lag, "max": lag}, ...]: the difference of the type
//                 (SS = S_to - S_from, SF = F_to - S_from, FS = S_to - F_from,
//                 FF = F_to - F_from, F = S + duration) is at least min and at
//                 most max; min = 0 when neither is given
//   resources   [{"id": "crew" or 7, "capacity": 0..100000}, ...]: renewable
//               resources, each with the units it has in every time unit
//               (optional)
//   demands     per activity (optional): {"crew": 2, ...}, the units of each
//               resource the activity uses while it runs, 0..100000; a
//               resource not named takes 0
//   deadline    the project ends by this time (optional)
//   interest    continuous rate per time unit (optional)
//   start, end  ids of the project's first and last activity (optional, both
//               or neither)
//
// The activities and relations mean what they mean in a project built in
// memory (instance/projectmodel.h): without start and end a dummy start and
// end are added around the activities.
//
// An id is known by its text: the whole number 7 and the text "7" name the
// same activity. Whole-number fields take no fraction, not even ".0". Every
// key must be one of those above, so that a misspelt one is caught.
#pragma once

#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"
#include "instance/projectmodel.h"

namespace quorrel {

// Parses and checks the file at `path` into `m`. False, with the reason in
// `d` (notfound or badfile), when the file cannot be used.
bool readmodel(const char *path, projectmodel &m, diagnosis &d);

// Fills nract, nrres (0), dur, cf, nrsuc, suc and dist from the project file
// at `path`, and `info`. False, with the reason in `d` (notfound, toomany or
// badfile), when the file cannot be used; the tables are then unchanged
// except for nract when there are too many activities.
bool readproject(const char *path, project &p, projectinfo &info, diagnosis &d);

// The activities that reading `path` makes, added dummies included; -1 when
// the file cannot be read as a project file.
int peekproject(const char *path);

} // namespace quorrel
