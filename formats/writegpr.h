// Writing an instance file: the format that readgpr reads, one line for the
// header and one line per activity.
#pragma once

#include <string>
#include <vector>

#include "instance/relation.h"

namespace quorrel {

// One relation of an activity: the other activity's index (0-based: the file
// number minus 1), lag kind, lag type and lag value, as the file holds them
// (a kind or type may be one the lag table does not know).
struct gprrelation {
  int succ;
  lagkind kind;
  lagtype type;
  int value;
};

struct gpractivity {
  int dur = 0;
  std::vector<int> res; // nrres values
  std::vector<gprrelation> rel;
};

struct gprinstance {
  std::vector<int> res; // the project's nrres values
  std::vector<gpractivity> act;
};

// The file's bytes.
std::string gprtext(const gprinstance &g);

// Writes `g` to `path`, whole or not at all (replacefile). False (with errno)
// when the file cannot be written; `path` is then as it was.
bool writegpr(const char *path, const gprinstance &g);

} // namespace quorrel
