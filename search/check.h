// Internal invariants. A failed check names the condition, the source unit and
// the line on standard error and ends the program abnormally.
#pragma once

namespace quorrel {

[[noreturn]] void checkfailed(const char *condition, const char *unit, int line);

// `text` is the condition as the message shows it.
#define QCHECK(condition, text, unit)                                                              \
  ((condition) ? static_cast<void>(0) : ::quorrel::checkfailed(text, unit, __LINE__))

} // namespace quorrel
