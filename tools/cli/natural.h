// The order in which folders give their files.
#pragma once

#include <string>

namespace quorrel {

// Natural order: runs of digits compare by their value, the rest letter by
// letter, case aside; names equal so far fall back to plain byte order.
bool natural(const std::string &a, const std::string &b);

} // namespace quorrel
