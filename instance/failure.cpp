#include "instance/failure.h"

#include <cstdarg>
#include <cstdio>

namespace quorrel {

const failuretext &describe(failure f) {
  static const failuretext texts[] = {
      {"not found", "problem not found", "not found"},
      {"maxact too low", "too many activities", "too many"},
      {"bad file", "problem file malformed", "bad file"},
      {"infeasible", "no feasible schedule", "infeasible"},
      {"not connected", "network not connected", "not connected"},
      {"unbounded", "no finite optimum", "unbounded"},
  };
  return texts[f];
}

void diagnosis::set(failure f, const char *fmt, ...) {
  kind = f;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(reason, sizeof reason, fmt, ap);
  va_end(ap);
}

} // namespace quorrel
