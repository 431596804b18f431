#include "instance/prepare.h"

#include "instance/cashflow.h"
#include "instance/earlystarts.h"

namespace quorrel {

namespace {

void cashflows(project &p, const preparation &w) {
  if (!w.given.empty()) {
    for (int i = 0; i < p.nract; ++i) p.cf[i] = w.given[static_cast<std::size_t>(i)];
  } else if (!w.keep) {
    cashrng g;
    g.seed(w.seed);
    for (int i = 0; i < p.nract; ++i) drawcashflow(p, g, i, w.pctneg, w.listing);
  }
}

// The earliest starts once the lags are normalised, into `out`; st is put
// back as it was.
bool normalisedstarts(project &p, const preparation &w, preparedtimes &out, diagnosis &d) {
  std::vector<int> asread(p.st.begin(), p.st.begin() + p.nract);
  for (int i = 0; i < p.nract; ++i) p.st[i] = nostart;
  p.st[0] = 0;
  bool cyclefree = relaxstarts(p, d);
  if (cyclefree &&
      (!startsatzero(p, d) || (!w.marks && !endfromzero(p, "once the lags are normalised", d))))
    return false;
  out.earliestend = p.st[p.nract - 1];
  out.earliest.assign(p.st.begin(), p.st.begin() + p.nract);
  for (int i = 0; i < p.nract; ++i) p.st[i] = asread[static_cast<std::size_t>(i)];
  return cyclefree;
}

} // namespace

bool prepare(project &p, const preparation &w, preparedtimes &out, diagnosis &d) {
  cashflows(p, w);
  // Lags that push activity 0 already do so here; the search would find no
  // schedule either.
  if (!earlystarts(p, d) || !startsatzero(p, d)) return false;
  // The deadline comes from the lags as read, before normlags raises any,
  // even when it is drawn from a mark.
  diagnosis why = d;
  if (!endfromzero(p, "as read", why)) {
    if (!w.marks) {
      d = why;
      return false;
    }
    out.note = std::string("the deadline counts from a start mark, as ") + why.reason;
  }
  out.rawend = p.st[p.nract - 1];
  p.deadline = w.fixeddeadline ? w.deadline : out.rawend + w.offset;
  out.offset = p.deadline - out.rawend;
  out.raised = normlags(p);
  return !w.normalised || normalisedstarts(p, w, out, d);
}

} // namespace quorrel
