// What the command line sets over a project file's own values: a deadline
// (--deadline, --deadline-offset, or a sweep's range of either) holds over
// the file's deadline, and --interest over the file's rate, in every command.
// Each time one does, standard error says so, as a user who wrote the file's
// value would otherwise wonder where it went.
#pragma once

#include <string>
#include <vector>

#include "formats/loadinstance.h"
#include "formats/readproject.h"

namespace quorrel {

// The lines to say for a file of `info`, given the deadline option as written
// ("--deadline-offset 30"; "" when none) and the rate option likewise.
std::vector<std::string> overrides(const projectinfo &info, const std::string &deadline,
                                   const std::string &interest);

// The same for the options `t` of solve or check.
std::vector<std::string> overrides(const projectinfo &info, const toolparams &t);

} // namespace quorrel
