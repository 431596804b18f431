// The files that the words of a command line name, folders given as the
// files they hold.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/cli/options.h"

namespace quorrel {

// The files of folder `dir` whose names `wanted` takes, as paths in `dir`, in
// natural order (PSP1, PSP2, ..., PSP10).
std::vector<std::string> listfolder(const std::string &dir,
                                    const std::function<bool(const std::string &)> &wanted);

// The words, each folder replaced by its instance files (.gpr, .sch, .sm,
// .json) in natural order. Any other word stays as it is, for its reader to
// report; a folder without instance files is named on standard error and
// sets `ok` to false.
std::vector<std::string> instancefiles(const options &o, const std::vector<std::string> &words,
                                       bool &ok);

// False for a path that is neither a file nor a folder (a missing one, a
// FIFO, a device), which the commands report as "not a file or folder".
bool fileorfolder(const std::string &path);

} // namespace quorrel
