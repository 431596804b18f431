/*
 * Turns the words of a command line into a flat list of paths: a folder is read and filtered by
 * file name, and any other word passes through untouched. Only the format that a name suggests is
 * looked at here, so no file is opened.
 */
#include "tools/cli/instancefiles.h"

#include <algorithm>
#include <filesystem>

#include "formats/inputformats.h"
#include "tools/cli/natural.h"

namespace quorrel {

namespace fs = std::filesystem;

std::vector<std::string> listfolder(const std::string &dir,
                                    const std::function<bool(const std::string &)> &wanted) {
  std::vector<std::string> names;
  std::error_code e;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  for (const fs::directory_entry &entry : fs::directory_iterator(dir, e))
    if (entry.is_regular_file(e) && wanted(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  // Sorted as bare names, before the folder is put in front.
  std::sort(names.begin(), names.end(), natural);
  for (std::string &n : names) n = (fs::path(dir) / n).string();
  return names;
}

std::vector<std::string> instancefiles(const options &o, const std::vector<std::string> &words,
                                       bool &ok) {
  auto instancefile = [](const std::string &name) {
    return formatof(name).format != fileformat::other;
  };
  std::vector<std::string> files;
  for (const std::string &w : words) {
    std::error_code e;
    // A missing path is no directory either, so it is kept as a word.
    if (!fs::is_directory(w, e)) {
      files.push_back(w);
      continue;
    }
    std::vector<std::string> held = listfolder(w, instancefile);
    if (held.empty()) {
      o.complain("%s: no .gpr, .sch, .sm or .json files in this folder", w.c_str());
      // Only ever set to false, so the caller starts it at true; the loop goes on and names every
      // empty folder.
      ok = false;
    }
    files.insert(files.end(), held.begin(), held.end());
  }
  return files;
}

bool fileorfolder(const std::string &path) {
  std::error_code e;
  // Links are followed: a link to a file counts as a file.
  fs::file_status s = fs::status(path, e);
  return fs::is_regular_file(s) || fs::is_directory(s);
}

} // namespace quorrel
