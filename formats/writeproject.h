// Writing a project file from the project tables: the network exactly as the
// program uses it, so that solving the file gives what solving its source
// gives. Ids are the activity numbers (index + 1), start and end the first and
// the last activity, and every listed arc with a lag is one start-to-start
// relation with that lag as `min`, in the order of the successor lists. The
// renewable resources are numbered 1.. as in the file, with each activity's
// demands that are not 0.
#pragma once

#include <string>

#include "instance/project.h"

namespace quorrel {

// The file's text; `withcf` adds the cash flows of `p`. False, with the reason
// in `why`, when a duration or a lag lies beyond what a project file holds.
bool projecttext(const project &p, bool withcf, std::string &text, std::string &why);

} // namespace quorrel
