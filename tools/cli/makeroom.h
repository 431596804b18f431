// Keeps instance sets apart. A folder may grow (files added beside its own),
// and the same files may be written again; but new files that replace some of
// a folder's files while others stay would leave a mix of two sets, which a
// later run over a range of numbers would take as one without a word.
#pragma once

#include <functional>
#include <string>

#include "tools/cli/options.h"

namespace quorrel {

// Before D<first>.gpr .. D<last>.gpr are written into `dir`, `text(n)` giving
// the bytes of D<n>.gpr: false, naming on standard error a file that would
// remain from another set, when a new file replaces one of different bytes
// while a D<n>.gpr outside the range stays; also when `keepsindex` and the
// folder holds an index.txt, which would no longer describe it. With `force`,
// every D<n>.gpr and the index.txt of the folder are removed first instead.
bool makeroom(const options &o, const std::string &dir, long long first, long long last,
              const std::function<std::string(long long)> &text, bool keepsindex, bool force);

} // namespace quorrel
