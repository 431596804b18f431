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

// The lines between ".nf" and ".fi" in the section `title` of `man`.
std::string example(const std::string &man, const std::string &title) {
  std::size_t at = man.find("\n.SH " + title + "\n");
  EXPECT_NE(at, std::string::npos) << title;
  std::size_t from = man.find("\n.nf\n", at), to = man.find("\n.fi\n", from);
  EXPECT_LT(to, man.find("\n.SH ", at + 1)) << "no example in " << title;
  return man.substr(from + 5, to - from - 4);
}

// The page describes the project file and the cash-flow csv, each with an
// example that the tool reads as the page says.
TEST(ManualPage, ExamplesOfTheProjectFileAndTheCashFlowsAreRead) {
  const std::string man = page("quorrel-tool.1");
  tempdir dir;
  writefile(dir.path / "p.json", example(man, "PROJECT FILES"));
  outcome got = runtool(dir.path, "solve p.json --format csv");
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_NE(got.out.find("\np.json,optimal,4,"), std::string::npos) << got.out;

  writefile(dir.path / "cf.csv", example(man, "CASH-FLOW FILES"));
  const std::string d1 = std::string(QUORREL_SOURCE_DIR) + "/examples/D1.gpr";
  got = runtool(dir.path, "solve '" + d1 + "' --cashflows cf.csv --schedule --format json");
  EXPECT_EQ(got.status, 0) << got.err;
  for (const char *given : {"\"activity\": 2, \"duration\": 10, \"cashflow\": -1500,",
                            "\"activity\": 3, \"duration\": 5, \"cashflow\": 2400.5,"})
    EXPECT_NE(got.out.find(given), std::string::npos) << given << " in " << got.out;
}

// -h is --help for the tool and each command, the help and the page say that
// a value may follow "=", and a sweep's help speaks of its points.
TEST(ToolHelp, DashHTheEqualsFormAndTheSweepsPoints) {
  const std::string tool = std::string("'") + QUORREL_TOOL + "'";
  for (const char *command : {"", "generate", "convert", "solve", "check", "sweep"}) {
    SCOPED_TRACE(command);
    outcome shorthelp = runcommand(".", tool + " " + command + " -h");
    outcome longhelp = runcommand(".", tool + " " + command + " --help");
    EXPECT_EQ(shorthelp.status, 0) << shorthelp.err;
    EXPECT_EQ(shorthelp.out, longhelp.out);
    EXPECT_FALSE(shorthelp.out.empty());
  }
  EXPECT_NE(output(tool + " --help").find("--jobs=4"), std::string::npos);
  EXPECT_NE(page("quorrel-tool.1").find("--jobs=4"), std::string::npos);

  tempdir dir;
  const std::string d1 = std::string(QUORREL_SOURCE_DIR) + "/examples/D1.gpr";
  outcome spaced = runtool(dir.path, "check '" + d1 + "' --deadline-offset 7");
  outcome joined = runtool(dir.path, "check '" + d1 + "' --deadline-offset=7");
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(joined.out, spaced.out);

  const std::string sweep = output(tool + " sweep --help");
  EXPECT_NE(sweep.find("parts of the points"), std::string::npos) << sweep;
  EXPECT_EQ(sweep.find("files"), std::string::npos) << sweep;
}

} // namespace
