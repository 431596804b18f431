/*
 * Turns a failure kind into its fixed texts and builds a diagnosis's reason in one buffer: begin
 * empties it, then say and name append at its current end, name also recording where each activity
 * stands.
 */
#include "instance/failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quorrel {

const failuretext &describe(failure f) {
  // Indexed by the enum's value, so the rows must keep the order of failure: badfile (2) gives the
  // third.
  static const failuretext texts[] = {
      {"not found", "problem not found", "not found"},
      {"maxact too low", "too many activities", "too many"},
      {"bad file", "problem file malformed", "bad file"},
      {"infeasible", "no feasible schedule", "infeasible"},
      {"not connected", "network not connected", "not connected"},
      {"unbounded", "no finite optimum", "unbounded"},
  };
  return texts[static_cast<int>(f)];
}

void diagnosis::set(failure f, const char *fmt, ...) {
  begin(f);
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(reason, sizeof reason, fmt, ap);
  va_end(ap);
}

// Leaves note alone, so what a reader stored there outlasts a new reason.
void diagnosis::begin(failure f) {
  kind = f;
  reason[0] = '\0';
  nrnamed = 0;
  cycle = false;
  relation = -1;
}

void diagnosis::say(const char *fmt, ...) {
  const std::size_t used = std::strlen(reason);
  va_list ap;
  va_start(ap, fmt);
  // In a full buffer one byte remains, and only the terminator is written.
  std::vsnprintf(reason + used, sizeof reason - used, fmt, ap);
  va_end(ap);
}

void diagnosis::name(int index, naming how) {
  const std::size_t used = std::strlen(reason);
  const char *lead = how == naming::activity     ? "activity "
                     : how == naming::filenumber ? "file number "
                                                 : "";
  // snprintf returns the untruncated length: "activity 7" (10) fits at 245, not at 246.
  const int length = std::snprintf(reason + used, sizeof reason - used, "%s%d", lead, index + 1);
  // A name cut off by the end of the text names nothing.
  if (used + static_cast<std::size_t>(length) < sizeof reason && nrnamed < maxnamed)
    named[nrnamed++] = {index, static_cast<int>(used), length, how};
}

} // namespace quorrel
