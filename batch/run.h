// The run: the answers of the dialogue, the open files, the clock and the time
// statistics of one batch of instances.
//
//   firstprob, lastprob  range of instance numbers to solve
//   pctneg     percentage of activities that get a negative cash flow
//   dlextra    time units added to the earliest project end to give the deadline
//   interest   interest rate per time unit, for continuous discounting
//   basename   prefix of every instance file name
//   prob       number of the instance being processed
//   starttime  clock reading taken just before the current instance is solved
//   infofile   where the cash-flow entries go (a worker's text in memory)
//   outfile    the results file, open while one instance is processed
//   console    where the console lines go (a worker's text in memory)
//   screen     the console itself, every write checked; once a write fails
//              the console stays quiet and the run goes on with the files
//   listing    the listing file info.out, open for the whole run
//   errors     where the reason of a failed instance goes
//   reasonat   bytes of console text written before that reason (-1: none);
//              a worker's streams hold one instance, and the reason goes
//              back in at this point when the instance is written out
//   outname    the results file name
//   sumtime, sumsq, nrsolved   sum of the solve times, of their squares, count
//   nrfound    instances whose file could be opened, solved or not
//   avgtime, stddev            what the statistics report shows
//   cputime    solve time of the last solved instance, in seconds
#pragma once

#include <cstdio>

#include "util/safeoutput.h"

namespace quorrel {

struct run {
  int firstprob = 0;
  int lastprob = 0;
  int pctneg = 0;
  int dlextra = 0;
  double interest = 0.0;
  char basename[8] = "D";

  int prob = 0;
  long long starttime = 0;
  std::FILE *infofile = nullptr;
  std::FILE *outfile = nullptr;
  char outname[16] = {};
  std::FILE *console = stdout;
  std::FILE *errors = stderr;
  long reasonat = -1;
  checkedstream screen{stdout};
  checkedstream listing;

  float sumtime = 0.0f;
  double sumsq = 0.0;
  int nrsolved = 0;
  int nrfound = 0;
  float avgtime = 0.0f;
  double stddev = 0.0;
  float cputime = 0.0f;
};

// Milliseconds of elapsed time since the program started.
long long clockms();

// Reports that a file of the run cannot be created, opened or written, with
// the system's reason (errno), and ends the program with status 1.
[[noreturn]] void fileerror(const char *name);

// The same with the reason given.
[[noreturn]] void fileerror(const char *name, int error);

} // namespace quorrel
