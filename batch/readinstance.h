// Loading one instance of the batch: the file D<prob>.gpr, its cash flows, its
// earliest starts, deadline and normalised lags.
#pragma once

#include "batch/run.h"
#include "instance/project.h"

namespace quorrel {

// Returns 1 when the instance is read and is to be solved, 0 when it has been
// reported (missing, too large, malformed or without a schedule).
int readinstance(run &r, project &p);

// Whether one file of the range r.firstprob..r.lastprob can be opened, as
// readinstance opens it: looked for before the run's files are made, so that a
// run in the wrong folder leaves the files of an earlier run alone. Stops at
// the first one found.
bool anyinstance(const run &r);

// Writes the one line that says why an instance failed to r.errors (standard
// error), after what the console has been given so far.
void reportreason(run &r, const char *reason);

} // namespace quorrel
