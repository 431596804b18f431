#include "batch/readinstance.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "batch/reports.h"
#include "instance/loadfile.h"
#include "instance/prepare.h"
#include "instance/readgpr.h"

namespace quorrel {

void reportreason(run &r, const char *reason) {
  std::fflush(r.console); // the console line so far comes first
  r.reasonat = std::ftell(r.console);
  std::fprintf(r.errors, "%s%d.gpr: %s\n", r.basename, r.prob, reason);
}

bool anyinstance(const run &r) {
  std::string head;
  for (long long n = r.firstprob; n <= r.lastprob; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%lld.gpr", r.basename, n);
    if (loadfile(name, head, 0) != loaded::cannotopen) return true;
  }
  return false;
}

int readinstance(run &r, project &p) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", r.basename, r.prob);
  std::fprintf(r.console, "\n %8s", name);
  std::snprintf(name, sizeof name, "%s%d.gpr", r.basename, r.prob);

  if (!p.in.openfile(name)) {
    // A file that is there but cannot be opened gets the system's reason;
    // a missing one speaks for itself.
    if (errno != ENOENT) reportreason(r, std::strerror(errno));
    reporterror(r, failure::notfound);
    return 0;
  }
  ++r.nrfound;
  diagnosis d;
  bool read = readgpr(p, p.in, d);
  if (read) {
    // The file was checked whole before the first cash flow is drawn, so a
    // rejected file leaves its listing line without entries.
    preparation w; // cash flows drawn from seed 0 for every instance
    w.pctneg = r.pctneg;
    w.listing = r.infofile;
    w.offset = r.dlextra;
    preparedtimes out;
    read = prepare(p, w, out, d);
    if (read && !out.note.empty()) reportreason(r, ("note: " + out.note).c_str());
  }
  if (!read) {
    if (d.kind == failure::toomany) {
      char why[160];
      std::snprintf(why, sizeof why,
                    "%d activities, more than the %d that quorrel takes; quorrel-tool solve "
                    "takes larger instances",
                    p.nract, p.maxact);
      reportreason(r, why);
    } else {
      reportreason(r, d.reason);
    }
    reporterror(r, d.kind);
    return 0;
  }
  return 1;
}

} // namespace quorrel
