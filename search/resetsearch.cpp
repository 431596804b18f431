// The reset of the search state for each instance. Its assertion names the
// unit "common_gpr", as the program's messages always have.
#include "search/resetsearch.h"

#include <vector>

#include "search/check.h"

void resetsearch(project &p, searchstate &s) {
  s.nriter = 0;
  s.npv = 0.0;
  // nract/32 rounded up, for every count that can occur
  s.nrbin = static_cast<int>(p.nract / 32.0 + 0.9999);
  QCHECK(s.nrbin <= s.maxbin, "nrbin<=maxbin", "common_gpr");
  for (int i = p.nract - 1; i >= 0; --i) {
    s.warm[i] = p.st[i]; // buildtree may start its relaxation from it
    p.st[i] = nostart;
  }
  s.cleartree();
  // Room for the arcs of the network and the deadline arc; the tables only
  // grow, so a run of instances of one size allocates once.
  const std::size_t arcs = static_cast<std::size_t>(p.nrarcs()) + 1;
  if (s.archead.size() < arcs)
    for (std::vector<int> *v : {&s.archead, &s.arclag, &s.arctail, &s.predarc}) v->resize(arcs);
  s.nrcut = 0;
  s.arcfirst[0] = 0;
  s.arcfirst[p.nract] = 0; // no network until buildtree
}
