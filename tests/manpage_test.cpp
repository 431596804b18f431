// The manual pages agree with the programs: every option that a --help text
// names, and every command of the tool, has its place in the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "testfiles.h"

namespace {

// What the command writes to its standard output.
std::string output(const std::string &command) { return runcommand(".", command).out; }

// The page's text with roff's escaped hyphens as plain ones.
std::string page(const char *name) {
  std::string text = readfile(std::filesystem::path(QUORREL_SOURCE_DIR) / "man" / name);
  EXPECT_FALSE(text.empty()) << name;
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

std::set<std::string> optionsof(const std::string &help) {
  static const std::regex option(R"(--[a-z][a-z0-9-]*)");
  std::set<std::string> found;
  for (auto m = std::sregex_iterator(help.begin(), help.end(), option); m != std::sregex_iterator();
       ++m)
    found.insert(m->str());
  return found;
}

// `name` as a whole word of `text`.
bool names(const std::string &text, const std::string &name) {
  auto part = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    bool before = at > 0 && part(text[at - 1]) && text[at - 1] != '-';
    bool after = at + name.size() < text.size() && part(text[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

TEST(ManualPage, NamesEveryOptionOfTheProgram) {
  const std::string help = output(std::string("'") + QUORREL_BINARY + "' --help");
  const std::set<std::string> options = optionsof(help);
  ASSERT_TRUE(options.count("--help") && options.count("--version")) << help;
  const std::string man = page("quorrel.1");
  for (const std::string &o : options) EXPECT_TRUE(names(man, o)) << o << " of quorrel --help";
}

TEST(ManualPage, NamesEveryCommandAndOptionOfTheTool) {
  const std::string tool = std::string("'") + QUORREL_TOOL + "'";
  const std::string help = output(tool + " --help");
  const std::string man = page("quorrel-tool.1");
  for (const std::string &o : optionsof(help)) EXPECT_TRUE(names(man, o)) << o << " of --help";
  // The commands are the lines "  name   what it does" of the tool's help.
  static const std::regex command(R"(\n  ([a-z]+) +\S)");
  int commands = 0;
  for (auto m = std::sregex_iterator(help.begin(), help.end(), command);
       m != std::sregex_iterator(); ++m, ++commands) {
    const std::string name = (*m)[1];
    EXPECT_NE(man.find("\n.SS " + name + "\n"), std::string::npos) << "command " << name;
    const std::string options = output(tool + " " + name + " --help");
    EXPECT_FALSE(options.empty()) << name;
    for (const std::string &o : optionsof(options))
      EXPECT_TRUE(names(man, o)) << o << " of quorrel-tool " << name << " --help";
  }
  EXPECT_GE(commands, 4) << help;
}

} // namespace
