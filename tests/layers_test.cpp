// The layers of the house, read from the sources' own includes: each folder
// includes only the folders below it, the program and the solver core need
// nothing beyond the standard library and the system, and no header includes
// itself through others. docs/drawlayers.py draws the same graph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of the product and the folders its sources may include. The
// table is the layering: util and instance at the bottom, then the search,
// the resource method, the readers and writers that need a library, then the
// library's facade, the program and the tool on top. <quorrel/...> is the
// public header, the only thing the examples and the Python module see.
const std::map<std::string, std::set<std::string>> &allowed() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"util", {}},
      {"instance", {"util"}},
      {"search", {"instance", "util"}},
      {"resources", {"search", "instance", "util"}},
      {"formats", {"search", "instance", "util"}},
      {"api", {"quorrel", "formats", "resources", "search", "instance", "util"}},
      {"batch", {"search", "instance", "util"}},
      {"tools/cli", {"formats", "instance", "util"}},
      {"tools/reports", {"formats", "search", "instance", "util"}},
      {"tools/charts", {"tools/reports", "formats", "resources", "search", "instance", "util"}},
      {"tools/commands",
       {"tools/charts", "tools/reports", "tools/cli", "formats", "resources", "search", "instance",
        "util"}},
      {"tools", {"tools/commands", "util"}},
      {"include/quorrel", {"quorrel"}},
      {"python", {"quorrel"}},
      {"examples/api", {"quorrel"}},
  };
  return table;
}

// Libraries beyond the standard one, and the folders that may use them.
const std::map<std::string, std::set<std::string>> &libraries() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"nlohmann", {"formats"}},
      {"pybind11", {"python"}},
  };
  return table;
}

struct include {
  std::string file, target; // repository paths; target as written
  bool angled;
};

std::vector<include> includes() {
  const fs::path root = QUORREL_SOURCE_DIR;
  const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<include> found;
  for (const auto &[folder, below] : allowed()) {
    (void)below;
    if (!fs::is_directory(root / folder)) continue;
    for (const auto &e : fs::directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(e.path());
      std::string text;
      std::smatch m;
      while (std::getline(in, text))
        if (std::regex_search(text, m, line))
          found.push_back({fs::relative(e.path(), root).generic_string(), m[2], m[1] == "<"});
    }
  }
  return found;
}

std::string folderof(const std::string &path) {
  return fs::path(path).parent_path().generic_string();
}

// The folder an include names: "search/solve.h" is search, "tools/cli/x.h"
// tools/cli, <quorrel/quorrel.h> quorrel; "" for a system or standard header.
std::string includedfolder(const include &i) {
  const std::string first = i.target.substr(0, i.target.find('/'));
  if (i.target.find('/') == std::string::npos) return "";
  if (first == "quorrel") return "quorrel";
  const std::string folder = folderof(i.target);
  if (allowed().count(folder) != 0) return folder;
  return i.angled ? "" : folder;
}

TEST(Layers, EachFolderIncludesOnlyTheFoldersBelowIt) {
  const std::vector<include> all = includes();
  ASSERT_GT(all.size(), 100u) << "the sources were not found under " << QUORREL_SOURCE_DIR;
  for (const include &i : all) {
    const std::string from = folderof(i.file), to = includedfolder(i);
    if (to.empty() || to == from) continue;
    if (libraries().count(to) != 0) continue;
    EXPECT_EQ(allowed().at(from).count(to), 1u) << i.file << " includes " << i.target;
  }
}

TEST(Layers, LibrariesOnlyWhereTheyAreNeeded) {
  // The program and the solver core build with the standard library alone.
  for (const include &i : includes()) {
    const std::string lib = i.target.substr(0, i.target.find('/'));
    auto used = libraries().find(lib);
    if (used == libraries().end()) continue;
    EXPECT_EQ(used->second.count(folderof(i.file)), 1u) << i.file << " includes " << i.target;
  }
}

TEST(Layers, NoHeaderIncludesItselfThroughOthers) {
  std::map<std::string, std::vector<std::string>> edges;
  for (const include &i : includes())
    if (!i.angled) edges[i.file].push_back(i.target);
  // Depth-first over the quoted includes; a header met again while it is
  // still open closes a circle.
  std::map<std::string, int> state; // 1 open, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string &)> visit = [&](const std::string &f) {
    state[f] = 1;
    path.push_back(f);
    for (const std::string &t : edges[f]) {
      if (state[t] == 1) {
        std::string circle;
        for (const std::string &p : path) circle += p + " -> ";
        ADD_FAILURE() << "an include circle: " << circle << t;
      } else if (state[t] == 0) {
        visit(t);
      }
    }
    path.pop_back();
    state[f] = 2;
  };
  for (const auto &[file, targets] : edges) {
    (void)targets;
    if (state[file] == 0) visit(file);
  }
}

} // namespace
