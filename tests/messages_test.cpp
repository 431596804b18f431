// What the built programs say when something is wrong, and with which exit
// status: a mixed set refused, a result file that cannot be written, a run
// that reads nothing, an unreadable file, a folder or a path that is neither,
// an instance too large for the program, a folder that cannot be made, the
// programs' own arguments. Then the files that a refusal keeps safe.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>

#include "testfiles.h"

namespace fs = std::filesystem;

namespace {

const char *const goodfile = "3 0\n0 1 2 1 3 0\n2 1 3 1 3 0\n0 0\n";
const char *const answers = "1\\n3\\n50\\n0\\n0.01\\n";

// A chain of n activities, each a finish-to-start successor of the one before.
std::string chain(int n) {
  std::string text = std::to_string(n) + " 0\n";
  for (int k = 1; k <= n; ++k) {
    text += k == 1 || k == n ? "0" : "1";
    text += k < n ? " 1 " + std::to_string(k + 1) + " 1 3 0\n" : " 0\n";
  }
  return text;
}

// Ways to fill the working folder before a case runs.
void nothing(const fs::path &) {}
void twosets(const fs::path &w) {
  fs::create_directory(w / "set");
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"})
    writefile(w / "set" / name, chain(3 + name[1] - '0'));
}
void convertedset(const fs::path &w) {
  fs::create_directory(w / "set");
  writefile(w / "set" / "D1.gpr", goodfile);
  writefile(w / "set" / "index.txt", "1\tJ10/psp1.sch\t3\t2\n");
}
void infofolder(const fs::path &w) {
  writefile(w / "D1.gpr", goodfile);
  fs::create_directory(w / "info.out");
}
void unreadable(const fs::path &w) {
  writefile(w / "D1.gpr", goodfile);
  fs::create_symlink("D2.gpr", w / "D2.gpr"); // a link to itself: there, and never readable
}
void examples(const fs::path &w) {
  fs::create_directory(w / "ex");
  writefile(w / "ex" / "D1.gpr", goodfile);
  writefile(w / "ex" / "D10.gpr", chain(5));
  writefile(w / "ex" / "D2.gpr", chain(4));
  writefile(w / "ex" / "notes.txt", "not an instance");
  fs::create_directory(w / "empty");
}
void toolarge(const fs::path &w) { writefile(w / "D1.gpr", chain(1001)); }
void afile(const fs::path &w) { writefile(w / "file", "a file, not a folder"); }

struct message {
  const char *name;
  void (*setup)(const fs::path &);
  bool tool;         // quorrel-tool, else quorrel
  const char *args;  // after the program's name
  const char *input; // piped to quorrel, printf's escapes
  int status;
  const char *out; // text that standard output must hold ("": not looked at)
  const char *err; // text that standard error must hold ("": it stays empty)
};

const message messages[] = {
    // A folder that gets fewer files of another set than it holds.
    {"GenerateOverASet", twosets, true, "generate --activities 5 --count 1 --out set", "", 1, "",
     "quorrel-tool generate: set/D2.gpr and 1 more would remain from another set: D1.gpr is "
     "replaced by a different file; nothing is written (--force removes the folder's D<n>.gpr "
     "files and index.txt first)\n"},
    {"GenerateForced", twosets, true, "generate --activities 5 --count 1 --out set --force", "", 0,
     "", ""},
    {"GenerateGrowsASet", twosets, true, "generate --activities 5 --count 2 --first 4 --out set",
     "", 0, "", ""},
    {"GenerateBesideAnIndex", convertedset, true, "generate --activities 5 --out set", "", 1, "",
     "set/index.txt lists the files of a conversion"},
    // The listing cannot be made: the results of an earlier run stay.
    {"ListingCannotBeMade", infofolder, false, "", "1\\n1\\n50\\n0\\n0.01\\n", 1, "",
     "quorrel: info.out: Is a directory\n"},
    // Not one file of the range: the range and the folder.
    {"NothingToRead", nothing, false, "", answers, 1, "",
     "\nquorrel: not one of D1.gpr to D3.gpr can be read in {dir}; output.txt and info.out are "
     "left as they were\n"},
    {"OneFileNotThere", nothing, false, "", "7\\n7\\n50\\n0\\n0.01\\n", 1, "",
     "\nquorrel: D7.gpr cannot be read in {dir}; output.txt and info.out are left as they were\n"},
    {"AnEmptyRangeIsRefused", nothing, false, "", "3\\n2\\n50\\n0\\n0.01\\n", 2, "",
     "\nquorrel: \"Number of last problem\": the range is empty: the last problem comes before "
     "the first, 3\n"},
    // A file that is there but cannot be read: "not found" and the reason.
    {"UnreadableFile", unreadable, false, "", "1\\n2\\n50\\n0\\n0.01\\n", 0,
     "\n       D2\t\t\t\t\t not found", "D2.gpr: Too many levels of symbolic links\n"},
    // Folders for solve and check, and paths that are neither.
    {"SolveAFolder", examples, true, "solve ex --format csv", "", 0, "\nex/D1.gpr,optimal,3,2,",
     ""},
    {"SolveANameThatIsNothing", nothing, true, "solve nothing.gpr", "", 1, "",
     "nothing.gpr: not a file or folder\n"},
    {"CheckAFolderInOrder", examples, true, "check ex", "", 0, "ex/D1.gpr\n", ""},
    {"CheckAFolderWithoutInstances", examples, true, "check empty", "", 1, "",
     "quorrel-tool check: empty: no .gpr, .sch, .sm or .json files in this folder\n"},
    // An instance beyond the program's 1000 activities.
    {"ProgramRefusesTooMany", toolarge, false, "", "1\\n1\\n50\\n0\\n0.01\\n", 0,
     "\t\t\t\t\t maxact too low",
     "D1.gpr: 1001 activities, more than the 1000 that quorrel takes; quorrel-tool solve takes "
     "larger instances\n"},
    {"CheckSaysTheToolSolvesIt", toolarge, true, "check D1.gpr", "", 0,
     "  quorrel                         refuses it: more than the 1000 activities it takes; "
     "quorrel-tool solve solves it\n",
     ""},
    // A folder that cannot be made: the system's reason, status 1.
    {"ConvertIntoAFile", afile, true,
     "convert '" QUORREL_SOURCE_DIR "/tests/fixtures/convert/net1.sm' --out file/sub", "", 1, "",
     "quorrel-tool convert: cannot create file/sub: Not a directory\n"},
    {"GenerateIntoAFile", afile, true, "generate --activities 5 --out file/sub", "", 1, "",
     "quorrel-tool generate: cannot create file/sub: Not a directory\n"},
    {"GanttIntoAFile", afile, true,
     "solve '" QUORREL_SOURCE_DIR "/examples/D1.gpr' --gantt file/sub", "", 1, "",
     "quorrel-tool solve: cannot create file/sub: Not a directory\n"},
    // The programs' own arguments.
    {"ProgramHelp", nothing, false, "--help", "", 0, "usage: quorrel [--help | --version]\n", ""},
    {"ProgramVersion", nothing, false, "--version", "", 0, "quorrel 1.0\n", ""},
    {"ProgramOtherArgument", nothing, false, "-x", "", 2, "",
     "quorrel: unknown argument \"-x\": the program takes --help or --version, and asks its "
     "questions when it has none\n"},
    {"ToolVersion", nothing, true, "--version", "", 0, "quorrel-tool 1.0\n", ""},
};

class Messages : public testing::TestWithParam<message> {};

TEST_P(Messages, SayWhatIsWrongWithTheirStatus) {
  const message &c = GetParam();
  rundir dir;
  c.setup(dir.work());
  const std::string program = c.tool ? QUORREL_TOOL : QUORREL_BINARY;
  std::string command = "cd '" + dir.work().string() + "' && ";
  if (!c.tool) command += std::string("printf '") + c.input + "' | ";
  command += "timeout 60 '" + program + "' " + c.args + " > '" + (dir / "out") + "' 2> '" +
             (dir / "err") + "'";
  const int raw = std::system(command.c_str());
  const std::string out = readfile(dir.path / "out"), err = readfile(dir.path / "err");
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << err;
  auto expected = [&](std::string text) {
    const std::size_t at = text.find("{dir}");
    if (at != std::string::npos) text.replace(at, 5, fs::canonical(dir.work()).string());
    return text;
  };
  const std::string wantout = expected(c.out), wanterr = expected(c.err);
  if (!wantout.empty()) {
    EXPECT_NE(out.find(wantout), std::string::npos) << out;
  }
  if (wanterr.empty()) EXPECT_EQ(err, "");
  else EXPECT_NE(err.find(wanterr), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Messages, Messages, testing::ValuesIn(messages),
                         [](const testing::TestParamInfo<message> &tp) {
                           return std::string(tp.param.name);
                         });

// Every file of a folder, by name.
std::map<std::string, std::string> snapshot(const fs::path &dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = readfile(e.path());
  return files;
}

int tool(const fs::path &dir, const std::string &args) {
  std::string command = "cd '" + dir.string();
  command += "' && '" QUORREL_TOOL "' ";
  command += args + " > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Two conversions into one folder: the second, of a smaller set, would leave
// files of the first beside its own. It writes nothing; the first set and its
// index stay byte for byte, and --force then leaves only the second set.
TEST(KeptSafe, ASecondSetLeavesTheFirstAsItWas) {
  tempdir dir;
  const std::string fixtures = QUORREL_SOURCE_DIR "/tests/fixtures/convert";
  ASSERT_EQ(tool(dir.path, "convert '" + fixtures + "' --out mix"), 0);
  const std::map<std::string, std::string> first = snapshot(dir.path / "mix");
  ASSERT_GE(first.size(), 4u); // three files and the index
  // The folder gives net1.sm, NET2.SCH, net10.sch; NET2.SCH alone would
  // replace D1.gpr and leave D2.gpr and D3.gpr.
  EXPECT_EQ(tool(dir.path, "convert '" + fixtures + "/NET2.SCH' --out mix"), 1);
  EXPECT_EQ(snapshot(dir.path / "mix"), first);
  // The same conversion again changes nothing and needs no --force.
  EXPECT_EQ(tool(dir.path, "convert '" + fixtures + "' --out mix"), 0);
  EXPECT_EQ(snapshot(dir.path / "mix"), first);

  EXPECT_EQ(tool(dir.path, "convert '" + fixtures + "/NET2.SCH' --out mix --force"), 0);
  const std::map<std::string, std::string> second = snapshot(dir.path / "mix");
  EXPECT_EQ(second.size(), 2u);
  EXPECT_EQ(second.count("D1.gpr") + second.count("index.txt"), 2u);

  // A generated set refused in the same way keeps the converted one.
  EXPECT_EQ(tool(dir.path, "generate --activities 5 --out mix"), 1);
  EXPECT_EQ(snapshot(dir.path / "mix"), second);
}

} // namespace
