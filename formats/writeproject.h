// Writing a project file from the project tables and the relations of the
// file they were read from: the network exactly as the program uses it, so
// that solving the file gives what solving its source gives, and each
// relation as the source states it, so that a planner who edits a duration
// edits what the source meant. Ids are the activity numbers of the source,
// start and end its first and last activity. Every listed arc with a lag is
// one relation, in the order of the successor lists: the source's relation
// that gives the arc its lag, with its type and its lag as `min` (a minimal
// lag, from the arc's tail) or `max` (a maximal one, to the arc's tail), else
// a start-to-start `min` of the lag itself. The renewable resources are
// numbered 1.. as in the file, with each activity's demands that are not 0.
#pragma once

#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "instance/project.h"

namespace quorrel {

// The file's text for `p`, read from a file whose relations are `relations`
// (formats/inputformats.h) and whose first activity is numbered `first`;
// `withcf` adds the cash flows of `p`. False, with the reason in `why`, when a
// duration or a lag lies beyond what a project file holds.
bool projecttext(const project &p, const std::vector<filerelation> &relations, int first,
                 bool withcf, std::string &text, std::string &why);

} // namespace quorrel
