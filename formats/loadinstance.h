// Loading an instance: the one way in for every command of quorrel-tool, the
// library's read and the bench. The file is read in its format
// (formats/inputformats.h) and prepared (instance/prepare.h) with the run's
// parameters, as the program prepares its own instances.
//
// The parameters of a file: cash flows from a project file or --cashflows,
// else drawn as the program draws them; the deadline --deadline, else the
// earliest end as read plus --deadline-offset when it is given, else the
// project file's, else that earliest end; the rate --interest, else the
// project file's, else 0.01. A command-line option holds over the file.
#pragma once

#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "formats/readproject.h"
#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// The run parameters of the program's dialogue, as options.
struct toolparams {
  int pctneg = 50; // percentage of negative cash flows
  int offset = 0;  // deadline: earliest project end plus this many time units
  double interest = 0.01;
  bool fixedinterest = false; // --interest given: it holds over a project file's
  bool fixeddeadline = false; // --deadline given: `deadline` holds, not the offset
  bool fixedoffset = false;   // --deadline-offset given: it holds over a project file's
  int deadline = 0;
  std::string cashflows; // --cashflows FILE, or "" for drawn cash flows
  int cashseed = 0;      // seed of drawn cash flows; the program's is 0
};

// What holds for one instance once it is loaded.
struct instancesetup {
  int activities = -1; // -1 until the file says
  bool given = false;  // cash flows from the file or --cashflows, not drawn
  int pctneg = 0;      // of drawn cash flows
  bool deadlineknown = false;
  int deadline = 0;    // of the end activity's start
  int offset = 0;      // the deadline less the earliest end as read
  int earliestend = 0; // earliest start of the end activity once the lags are normalised
  bool raised = false; // the normalisation raised a lag: the lags as read differ
  // The earliest starts once the lags are normalised: the schedule the search
  // starts from, which it only ever delays.
  std::vector<int> earliest;
  double interest = 0.0;
  projectinfo info; // ids and names of a project file; empty otherwise
  // Why the end activity's earliest start as read, and the deadline with it,
  // comes from a start mark; empty when it comes from activity 0.
  std::string note;
  // Empty, or the line for standard error of a --cashflows file that leaves
  // out a real activity (formats/readcashflows.h).
  std::string cashnote;
};

// "D1" for "examples/D1.gpr".
std::string instancename(const std::string &path);

// What follows the reading (u.info already filled): cash flows, earliest
// starts (left in st), the deadline, the normalised lags, the earliest end.
// False, with the reason in `d`, when the cash flows cannot be read, a cycle
// of positive length leaves no schedule, lags push activity 0 past 0, or the
// earliest end does not come from activity 0 (endfromzero); a deadline before
// the earliest end is left for the caller.
// The deadline rule of every command and of the library: --deadline holds;
// else a project file's own deadline, unless --deadline-offset is given; else
// the earliest end as read plus the offset. True, with `deadline`, when a
// fixed deadline holds.
bool fixeddeadline(const toolparams &t, const projectinfo &info, int &deadline);

bool prepareinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                     diagnosis &d);

// A reason that names activities by their numbers in the file (index + 1),
// named again where the reason records its names (diagnosis::named) as
// formats/activitylabel.h names them: a project file's by their ids ("3 -> 2
// -> 3" in a cycle becomes "b -> a -> b", "activity 3" and "file number 3"
// become "activity "b""), a .sch file's by its numbers from 0 ("activity 2").
// Does nothing for a file numbered from 1.
void nameactivities(const projectinfo &info, diagnosis &d);

// `u` afresh, with the parameters as given (what the row of a file that is
// never read shows).
void givensetup(const std::string &file, const toolparams &t, instancesetup &u);

// Reads `file` into `p` and prepares it: cash flows, earliest starts (left in
// st), the deadline, the normalised lags. False, with the reason in `d`, when
// the file cannot be used or the deadline cannot be met.
bool loadinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                  diagnosis &d);

// Sets the deadline of a loaded instance, as --deadline does; false (infeasible)
// when the earliest end lies after it.
bool setdeadline(project &p, instancesetup &u, int deadline, diagnosis &d);

} // namespace quorrel
