#include "instance/readinstance.h"

#include <cstdio>

#include "batch/reports.h"
#include "instance/earlystarts.h"
#include "instance/readgpr.h"
#include "search/bitset.h"

void reportreason(const run &r, const char *reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s%d.gpr: %s\n", r.basename, r.prob, reason);
}

int readinstance(run &r, project &p) {
  r.rng.seed(0);
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", r.basename, r.prob);
  std::printf("\n %8s", name);
  std::snprintf(name, sizeof name, "%s%d.gpr", r.basename, r.prob);

  static numberreader in; // a fixed buffer for the whole run
  if (!in.openfile(name)) {
    reporterror(r, notfound);
    return 0;
  }
  diagnosis d;
  bool read = readgpr(p, in, d);
  if (read) {
    buildbittables();
    // The file was checked whole before the first cash flow is drawn, so a
    // rejected file leaves its listing line without entries.
    read = finishinstance(p, r.rng, r.pctneg, r.dlextra, r.infofile, d);
  }
  if (!read) {
    if (d.kind != toomany) reportreason(r, d.reason);
    reporterror(r, d.kind);
    return 0;
  }
  return 1;
}
