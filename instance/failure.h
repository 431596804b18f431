// The ways an instance can fail to be solved. Each has the word that ends its
// console line and the text of its record in the results file; an error report
// leaves the run statistics alone and the run goes on.
#pragma once

namespace quorrel {

enum failure {
  notfound = 0,     // the instance file cannot be opened
  toomany = 1,      // more activities than the tables hold
  badfile = 2,      // the file does not follow the instance format
  infeasible = 3,   // no schedule meets all lags and the deadline
  notconnected = 4, // an activity is not joined to activity 0 by tight arcs
  unbounded = 5,    // a delay that nothing limits
};

struct failuretext {
  const char *word;   // console, after "\t\t\t\t\t "
  const char *record; // results file, after "\n%5d    "
  const char *status; // short status for the tool's tables
};

const failuretext &describe(failure f);

// Why an instance failed, for the one line on standard error.
struct diagnosis {
  failure kind = notfound;
  char reason[256] = {};
  // What a reader accepted that can explain a later failure (the first
  // relation that gives no lag), or empty.
  char note[128] = {};
  void set(failure f, const char *fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
};

} // namespace quorrel
