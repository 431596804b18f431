/*
 * Rebuilds the project's network from a copy of its arcs taken at construction, with the stacked
 * relations before each solve and without them on restore or destruction.
 */
#include "resources/network.h"

#include "search/search.h"

namespace quorrel {

nodenetwork::nodenetwork(project &proj, searchstate &state, double rate)
    : p(proj), s(state), interest(rate), unlisted(proj.unlisted) {
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) own.push_back({i, p.suc(i)[k], p.lag(i)[k]});
}

nodenetwork::~nodenetwork() { restore(); }

void nodenetwork::build(bool withadded) {
  p.startnetwork();
  // Rows keep list order, so the project's own arcs come back as they were.
  for (const addedlag &a : own) {
    p.addarc(a.tail, a.head);
    // An arc listed without a lag is added bare: it keeps its place in the row.
    if (a.lag != nolag) p.addlag(a.tail, a.head, a.lag);
  }
  if (withadded)
    for (const addedlag &a : added) {
      p.addarc(a.tail, a.head);
      p.addlag(a.tail, a.head, a.lag);
    }
  p.settlenetwork();
}

bool nodenetwork::solve(diagnosis &d) {
  build(true);
  s.fitarcs(p.nrarcs());
  return quorrel::solve(p, s, interest, d);
}

void nodenetwork::restore() {
  build(false);
  p.unlisted = unlisted;
}

} // namespace quorrel
