// The dialogue at the start of a run.
#pragma once

#include "batch/run.h"

namespace quorrel {

// Prints the banner, asks the five run parameters and prints the column header.
// An answer that is not a number (or out of range) or the end of input ends
// the program with status 2, naming the question, before any file is created.
void readparameters(run &r);

// Creates the results file empty and opens the listing file as infofile, once
// both are known to be writable; sets the statistics to zero.
void initoutput(run &r);

// Waits for one key, unechoed and without Enter, at a terminal; otherwise
// takes at most one byte that is already there and never waits.
void readkey();

} // namespace quorrel
