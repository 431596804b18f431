// The iteration loop and the evaluation of the net present value.
#include <cmath>

#include "search/discount.h"
#include "search/resetsearch.h"
#include "search/search.h"

namespace quorrel {

double evaluatenpv(const project &p, double interest) {
  // From the highest index down: the order of the additions fixes the rounding.
  double npv = 0.0;
  for (int i = p.nract - 1; i >= 1; --i) npv += p.cf[i] * discount(interest, p.st[i] + p.dur[i]);
  // Activity 0 has a cash flow only when one is given: a drawn one is always 0,
  // and leaving the term out then keeps a far discount factor from making 0 * inf.
  if (p.cf[0] != 0.0) npv += p.cf[0] * discount(interest, p.st[0] + p.dur[0]);
  return npv;
}

bool solve(project &p, searchstate &s, double interest, diagnosis &d) {
  resetsearch(p, s);
  if (!buildtree(p, s, d)) return false;
  for (;;) {
    ++s.nriter;
    recursivesearch(p, s, interest);
    if (setempty(s.shiftset.data(), s.nrbin)) break;
    if (!shiftstep(p, s, d)) return false;
  }
  s.npv = evaluatenpv(p, interest);
  // A discount factor beyond the range of a double (a finish far before time 0,
  // or a negative rate and a late finish) leaves no value to report.
  if (!std::isfinite(s.npv)) {
    d.set(failure::unbounded,
          "the net present value is not finite: a discount factor lies beyond the "
          "range of a double");
    return false;
  }
  return true;
}

} // namespace quorrel
