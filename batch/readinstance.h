// Loading one instance of the batch: the file D<prob>.gpr, its cash flows, its
// earliest starts, deadline and normalised lags.
#pragma once

#include "batch/run.h"
#include "instance/project.h"

namespace quorrel {

// Returns 1 when the instance is read and is to be solved, 0 when it has been
// reported (missing, too large, malformed or without a schedule).
int readinstance(run &r, project &p);

// Writes the one line that says why an instance failed to r.errors (standard
// error), after what the console has been given so far.
void reportreason(run &r, const char *reason);

} // namespace quorrel
