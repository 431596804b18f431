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
// order of the numbers. A results file that cannot be opened, written or
// closed, or a listing that cannot be written, ends the program with status 1
// (fileerror) after the workers have stopped, with every instance before it
// written. A signal caught by catchstops ends the batch after the instance
// being written out. Returns that signal, or 0 when every instance was
// written; prob is then the last instance written (firstprob - 1 for none).
int solvebatch(run &r, int workers);

} // namespace quorrel
