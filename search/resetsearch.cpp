// The reset of the search state for each instance. Its assertion names the
// unit "common_gpr", as the program's messages always have.
#include "search/resetsearch.h"

#include "search/check.h"

namespace quorrel {

void resetsearch(project &p, searchstate &s) {
  s.nriter = 0;
  s.npv = 0.0;
  // nract/32 rounded up, for every count that can occur
  s.nrbin = static_cast<int>(p.nract / 32.0 + 0.9999);
  QCHECK(s.nrbin <= s.maxbin, "nrbin<=maxbin", "common_gpr");
  // The caller has made room for the network (fitarcs): nothing is allocated
  // once the solve has begun.
  QCHECK(static_cast<std::size_t>(p.nrarcs()) < s.archead.size(), "nrarcs<archead.size()",
         "common_gpr");
  for (int i = p.nract - 1; i >= 0; --i) {
    s.warm[i] = p.st[i]; // buildtree may start its relaxation from it
    p.st[i] = nostart;
  }
  s.cleartree();
  s.nrcut = 0;
  s.carried = false; // a new tree: the search hangs it from activity 0 afresh
  s.arcfirst[0] = 0;
  s.arcfirst[p.nract] = 0; // no network until buildtree
}

} // namespace quorrel
