// Quorrel: solves a numbered batch of project scheduling instances for the
// largest net present value.
#include <cstdio>

#include "batch/arguments.h"
#include "batch/dialogue.h"
#include "batch/reports.h"
#include "batch/solvebatch.h"
#include "batch/workercount.h"

using namespace quorrel;

int main(int argc, char **argv) {
  readarguments(argc, argv);
  static run r;
  clockms(); // the clock counts from the start of the program
  const int workers = workercount();

  readparameters(r);
  initoutput(r);
  std::fprintf(r.infofile,
               "\nPercentage negative cash flows : %d \nDeadline (number of time units above "
               "critical path) : %d\ninterest : %lf \n",
               r.pctneg, r.dlextra, r.interest);
  std::fprintf(r.infofile, "\ninformation about the generated cash flows");
  std::fprintf(r.infofile, "\nproblem number :   (number of activity / cash flow)");

  solvebatch(r, workers);

  reportstatistics(r);
  // A run in which no file of the range could be read was most likely started
  // in the wrong folder; it must not look like a success.
  const bool noneread = r.firstprob <= r.lastprob && r.nrfound == 0;
  if (noneread) reportnoneread(r);
  if (std::fclose(r.infofile) != 0) fileerror("info.out");
  std::printf("\n\n Quorrel 1.0, net present value scheduling with generalized precedence "
              "relations");
  std::printf("\n Contact : quorrel-team@example.org");
  std::printf("\n Home    : https://quorrel.example.org");
  std::printf("\n\n PRESS ANY KEY");
  readkey();
  return noneread ? 1 : 0;
}
