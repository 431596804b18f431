// The ways an instance can fail to be solved. Each has the word that ends its
// console line and the text of its record in the results file; an error report
// leaves the run statistics alone and the run goes on.
#pragma once

namespace quorrel {

enum class failure {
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

// Why an instance failed: the kind, the activities concerned and the relation
// where known, and the text for the one line on standard error. The text
// names an activity by its number in the file (index + 1); `named` says where,
// so that a caller can name it otherwise (by a project file's id) without
// reading the text back.
struct diagnosis {
  // How the text names an activity: "7" alone (in a list of a cycle),
  // "activity 7" or "file number 7".
  enum class naming { bare, activity, filenumber };
  struct namedactivity {
    int index;      // the activity
    int at, length; // the part of `reason` that names it
    naming how;
  };
  static constexpr int maxnamed = 40;

  failure kind = failure::notfound;
  char reason[256] = {};
  // The activities that `reason` names, in its order (those that did not fit
  // in it left out).
  namedactivity named[maxnamed] = {};
  int nrnamed = 0;
  bool cycle = false; // a cycle of positive length, whose activities `named` lists in arc direction
  int relation = -1;  // the relation concerned, by its place in the file from 0; -1: none known
  // What a reader accepted that can explain a later failure (the first
  // relation that gives no lag), or empty.
  char note[128] = {};

  // A reason that names no activity.
  void set(failure f, const char *fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  // A reason made in pieces: begin, then say and name in the order of the text.
  void begin(failure f);
  void say(const char *fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void name(int index, naming how = naming::activity);
};

} // namespace quorrel
