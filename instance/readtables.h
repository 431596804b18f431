// The instance formats, told apart by the file's extension, and the reader
// that takes a file of any of them into the project tables:
//   gpr   the program's own instance file (readgpr)
//   sch   networks with minimal and maximal time lags (readsch)
//   sm    finish-to-start precedences (readsm)
//   json  a planner's project file; its reader needs a JSON library, which the
//         program does without, so it lives with the tool (tools/readproject)
// A new format is a reader of its own, a value below and its extension in
// formatof.
#pragma once

#include <string>

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// `other`: the extension names none of the formats; such a file is read as gpr.
enum class fileformat { gpr, sch, sm, json, other };

// The format that the extension of `path` names, letter case aside.
fileformat formatof(const std::string &path);

// Fills nract, nrres, dur and the network from `path`, read in its format (an
// instance file through p.in); a project file is refused (badfile), since its
// reader is the tool's.
bool readtables(const char *path, project &p, diagnosis &d);

} // namespace quorrel
