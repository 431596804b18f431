// Solving one instance of the batch and reporting it.
#pragma once

#include "batch/run.h"
#include "instance/project.h"
#include "search/searchstate.h"

namespace quorrel {

// Solves the instance just read and reports it; starttime has just been taken.
// True when it is solved, with its time in cputime.
bool solveinstance(run &r, project &p, searchstate &s);

} // namespace quorrel
