/*
 * Sizes the search's tables in two steps: by activity at construction, by arc once a network's arc
 * count is known.
 */
#include "search/searchstate.h"

namespace quorrel {

// Members initialise in declaration order, so maxbin must stay declared before shiftset, treenow
// before treenext, and ttail before thead, tdead and slotto.
searchstate::searchstate(int capacity)
    : maxact(capacity), maxbin(capacity / 32 + 2), warm(capacity + 1),
      ttail(2 * static_cast<std::size_t>(capacity + 1)), thead(ttail.size()), tdead(ttail.size()),
      arcfirst(capacity + 2), predfirst(capacity + 2), predat(capacity + 1), intree(capacity + 1),
      treenow(capacity / 64 + 2), treenext(treenow.size()), shiftset(maxbin + 1),
      owner(capacity + 1), groupfirst(capacity + 1), groupnext(capacity + 1), cuthead(capacity + 1),
      cuttail(capacity + 1), cutarc(capacity + 1), tree(capacity + 1), cutat(capacity + 1),
      order(capacity + 1), slotto(ttail.size()), kids(capacity + 1), redo(capacity + 1),
      bucket(capacity + 1, -1), cutslot(capacity + 1), bestslack(capacity + 1),
      bestarc(capacity + 1), heap(capacity + 1), heappos(capacity + 1) {
  buildbittables();
}

// Only archead's size is tested, so all four tables must grow together: 40 arcs give 41 entries,
// and a later 30 changes nothing.
void searchstate::fitarcs(int arcs) {
  const std::size_t room = static_cast<std::size_t>(arcs) + 1;
  if (archead.size() < room)
    for (std::vector<int> *v : {&archead, &arclag, &arctail, &predarc}) v->resize(room);
}

} // namespace quorrel
