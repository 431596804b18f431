// Quorrel: solves a numbered batch of project scheduling instances for the
// largest net present value.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/arguments.h"
#include "batch/dialogue.h"
#include "batch/readinstance.h"
#include "batch/reports.h"
#include "batch/solvebatch.h"
#include "batch/stops.h"
#include "batch/workercount.h"
#include "util/safeoutput.h"

using namespace quorrel;

int main(int argc, char **argv) {
  // Before any file is opened: a closed descriptor 1 or 2 would otherwise be
  // taken by info.out, and the console lines or the reasons would land in it.
  if (!openstandardfiles()) return 1;
  ignorepipesignals();
  readarguments(argc, argv);
  static run r;
  clockms(); // the clock counts from the start of the program
  const int workers = workercount();

  readparameters(r);
  // A run in the wrong folder must not replace the records of an earlier run
  // with lines of files not found.
  if (!anyinstance(r)) {
    r.screen.flush();
    reportnoneread(r, true);
    return 1;
  }
  catchstops();
  initoutput(r);
  r.listing.print("\nPercentage negative cash flows : %d \nDeadline (number of time units above "
                  "critical path) : %d\ninterest : %lf \n",
                  r.pctneg, r.dlextra, r.interest);
  r.listing.print("\ninformation about the generated cash flows");
  r.listing.print("\nproblem number :   (number of activity / cash flow)");
  if (r.listing.failed()) fileerror("info.out", r.listing.error);

  const int stop = solvebatch(r, workers);
  if (stop != 0) {
    // The files end with the last instance written, whole; no statistics, so
    // that a cut run does not look like a finished one.
    const bool listed = r.listing.close();
    r.screen.flush();
    if (r.prob < r.firstprob)
      std::fprintf(stderr, "\nquorrel: stopped by %s before the first instance was written\n",
                   signalname(stop));
    else
      std::fprintf(stderr,
                   "\nquorrel: stopped by %s after %s%d.gpr: output.txt and info.out hold the "
                   "instances up to it\n",
                   signalname(stop), r.basename, r.prob);
    if (!listed) fileerror("info.out", r.listing.error);
    return 128 + stop;
  }

  reportstatistics(r);
  // A run in which no file of the range could be read was most likely started
  // in the wrong folder; it must not look like a success.
  const bool noneread = r.firstprob <= r.lastprob && r.nrfound == 0;
  if (noneread) reportnoneread(r, false);
  if (!r.listing.close()) fileerror("info.out", r.listing.error);
  releasestops();
  r.screen.print("\n\n Quorrel 1.0, net present value scheduling with generalized precedence "
                 "relations");
  r.screen.print("\n Contact : quorrel-team@example.org");
  r.screen.print("\n Home    : https://quorrel.example.org");
  r.screen.print("\n\n PRESS ANY KEY");
  r.screen.flush();
  readkey();
  // The files are whole; a console that could not be written is still a run
  // that did not deliver everything it was asked for.
  if (!r.screen.close()) {
    std::fprintf(stderr, "\nquorrel: standard output: %s\n", std::strerror(r.screen.error));
    return 1;
  }
  return noneread ? 1 : 0;
}
