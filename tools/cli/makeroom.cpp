/*
 * Decides whether a numbered set of files may be written into a folder, and with force clears the
 * folder for it. One pass over the folder collects the numbered files and notes an index; the
 * checks then run on that list, before anything is written. Without force nothing on disk changes,
 * and false means the caller must not write.
 */
#include "tools/cli/makeroom.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace quorrel {

namespace fs = std::filesystem;

namespace {

// The number of a file named exactly as D%d.gpr names it; false for any other.
bool instancenumber(const std::string &name, long long &n) {
  // Six characters are the least: D, one digit and the four of the extension.
  if (name.size() < 6 || name[0] != 'D' || name.compare(name.size() - 4, 4, ".gpr") != 0)
    return false;
  // "D12.gpr" has 7 characters, so 2 are taken from position 1: "12".
  const std::string digits = name.substr(1, name.size() - 5);
  char *end = nullptr;
  errno = 0;
  n = std::strtoll(digits.c_str(), &end, 10);
  // Writing the number back must give the same digits, which refuses "D007.gpr" and "D+7.gpr":
  // they are other files than D7.gpr.
  return errno == 0 && *end == '\0' && n >= INT_MIN && n <= INT_MAX && digits == std::to_string(n);
}

// A file that cannot be opened counts as different, as its stream is not good.
bool holds(const fs::path &file, const std::string &text) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  return in.good() && got.str() == text;
}

} // namespace

bool makeroom(const options &o, const std::string &dir, long long first, long long last,
              const std::function<std::string(long long)> &text, bool keepsindex, bool force) {
  std::error_code e;
  // Without a folder there is no older set to mix with.
  if (!fs::is_directory(dir, e)) return true;
  std::map<long long, fs::path> files; // in the order of their numbers
  bool index = false;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir, e)) {
    const std::string name = entry.path().filename().string();
    long long n = 0;
    if (name == "index.txt") index = true;
    else if (instancenumber(name, n)) files[n] = entry.path();
  }
  if (force) {
    // File numbers stay within int, so this key sorts first: the index goes before the files it
    // lists, and a removal that fails later leaves no index of files already gone.
    if (index) files[LLONG_MIN] = fs::path(dir) / "index.txt";
    for (const auto &[n, path] : files)
      if (!fs::remove(path, e)) {
        o.complain("%s: cannot be removed: %s", path.string().c_str(), e.message().c_str());
        return false;
      }
    return true;
  }
  const char *const hint = "(--force removes the folder's D<n>.gpr files and index.txt first)";
  if (keepsindex && index) {
    o.complain("%s lists the files of a conversion and would no longer describe the folder; "
               "nothing is written %s",
               (fs::path(dir) / "index.txt").string().c_str(), hint);
    return false;
  }
  // A link where a new file goes counts as a file that is there, and is not
  // one to replace quietly: whatever it points to is no file of this set.
  for (const auto &[n, path] : files)
    if (n >= first && n <= last && fs::is_symlink(path, e)) {
      o.complain("%s is a symbolic link; nothing is written (--force replaces the link itself)",
                 path.string().c_str());
      return false;
    }
  const fs::path *replaced = nullptr, *remains = nullptr;
  std::size_t nrremain = 0;
  // For the range 1..3 in a folder of D1 to D5, D4 is kept as the one to name and nrremain ends at
  // 2, said as "and 1 more". The text is only made for files already there, and no more once one
  // differs.
  for (const auto &[n, path] : files) {
    if (n < first || n > last) {
      if (remains == nullptr) remains = &path;
      ++nrremain;
    } else if (replaced == nullptr && !holds(path, text(n))) {
      replaced = &path;
    }
  }
  // Either alone is harmless: with nothing remaining the whole set is replaced, and with nothing
  // replaced the folder only grows or keeps its bytes.
  if (replaced == nullptr || remains == nullptr) return true;
  o.complain("%s%s would remain from another set: %s is replaced by a different file; nothing "
             "is written %s",
             remains->string().c_str(),
             nrremain > 1 ? (" and " + std::to_string(nrremain - 1) + " more").c_str() : "",
             replaced->filename().string().c_str(), hint);
  return false;
}

} // namespace quorrel
