/*
 * Chooses the reader by the path's extension alone, without looking into the file. The benchmark
 * readers get the path, while instance files and unknown extensions are opened here through the
 * project's own number reader. A project file is refused before anything is opened.
 */
#include "instance/readtables.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "instance/readbenchmark.h"
#include "instance/readgpr.h"

namespace quorrel {

fileformat formatof(const std::string &path) {
  std::string e = std::filesystem::path(path).extension().string();
  // Folds ASCII capitals only, whatever the locale: ".SCH" becomes ".sch".
  for (char &c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return e == ".gpr"    ? fileformat::gpr
         : e == ".sch"  ? fileformat::sch
         : e == ".sm"   ? fileformat::sm
         : e == ".json" ? fileformat::json
                        : fileformat::other;
}

bool readtables(const char *path, project &p, diagnosis &d) {
  switch (formatof(path)) {
  case fileformat::sch: return readsch(p, path, d);
  case fileformat::sm: return readsm(p, path, d);
  case fileformat::json: d.set(badfile, "a project file is read by readproject"); return false;
  case fileformat::gpr:
  case fileformat::other: break;
  }
  if (!p.in.openfile(path)) {
    // The text comes from errno, so no other call may come between the failed open and this line.
    d.set(notfound, "%s", std::strerror(errno));
    return false;
  }
  return readgpr(p, p.in, d);
}

} // namespace quorrel
