// The reset of the search state, run first whenever an instance is solved.
#pragma once

#include "instance/project.h"
#include "search/searchstate.h"

// nriter and npv to 0, nrbin from nract, every start time to nostart and the
// tree of the instance cleared.
void resetsearch(project &p, searchstate &s);
