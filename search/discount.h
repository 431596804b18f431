// Continuous discounting: a cash flow received at time `at` is worth
// cf * discount(interest, at) at time 0. Every term of the net present value
// and every marginal value of a delay is this factor times a number, computed
// by these same operations, so that the search, the certificate and the
// reports agree to the last bit.
#pragma once

#include <cmath>

namespace quorrel {

inline double discount(double interest, int at) {
  return std::exp(-interest * static_cast<double>(at));
}

} // namespace quorrel
