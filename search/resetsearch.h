// The reset of the search state, run first whenever an instance is solved.
#pragma once

#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

// nriter and npv to 0, nrbin from nract, every start time to nostart and the
// tree of the instance cleared. The arc tables must already hold the network
// (searchstate::fitarcs); otherwise the program stops on a failed check.
void resetsearch(project &p, searchstate &s);

} // namespace quorrel
