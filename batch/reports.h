// What the run tells the user: the tail of each instance's console line, its
// record in the results file, and the statistics of the solve times.
#pragma once

#include "batch/run.h"
#include "instance/failure.h"
#include "search/searchstate.h"

namespace quorrel {

// Console "   optimal  %8.2lf %10.3f", record "\n%5d %5d %8.2lf %11.4f". The
// time goes into the statistics through addtime, where the instance is written
// out in its place.
void reportsolution(run &r, const searchstate &s);

// Adds the solve time of one solved instance to sumtime, sumsq and nrsolved.
void addtime(run &r, float cputime);

// Console "\t\t\t\t\t " and the failure's word, record "\n%5d    " and its text.
// Leaves the statistics alone.
void reporterror(run &r, failure kind);

// The average and the standard deviation of the solve times, on the console
// and appended to the results file.
void reportstatistics(run &r);

// Fills avgtime and stddev from the sums (0.000 where they are not defined).
void computestatistics(run &r);

// The line on standard error for a run in which not one instance file of the
// range could be read: the range and the folder, and with `untouched` that
// the files of the run were left as they were.
void reportnoneread(const run &r, bool untouched);

} // namespace quorrel
