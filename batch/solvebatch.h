// The batch loop: every instance number of the run is read, solved and
// reported by one of a pool of workers, and written out in the order of the
// numbers. The console, output.txt and info.out therefore hold the same bytes
// whatever the number of workers, the solve times aside.
#pragma once

#include "batch/run.h"

namespace quorrel {

// Processes the instance numbers firstprob..lastprob on `workers` threads; with
// one worker, or one instance, everything runs on the calling thread. Each
// instance is written out as soon as it and every instance before it are done,
// and its time is added to the statistics then, so the sums are formed in the
// order of the numbers. A results file that cannot be opened or closed ends the
// program with status 1 (fileerror) after the workers have stopped, with every
// record before it written.
void solvebatch(run &r, int workers);

} // namespace quorrel
