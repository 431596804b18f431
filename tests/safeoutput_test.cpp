// Faults, signals and concurrent runs, driven through the real executables:
// every run either finishes its outputs whole or says that it did not, and
// never damages a file that it was not asked to write. Each case states the
// exit status, the message on standard error and what every file of the folder
// holds afterwards, against a run without the fault.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "masktimes.h"
#include "testfiles.h"
#include "testinstances.h"

namespace fs = std::filesystem;

namespace {

// 3000 instance numbers, of which D1 to D6 are there (D4 to D6 with long
// listing lines) and D7 is malformed: the console and output.txt outgrow a
// pipe's buffer, so a program whose console is not read waits midway, and
// info.out outgrows output.txt over the first instances.
const char *const answers = "1\n3000\n50\n3\n0.01\n";
const std::string reason = "(D7\\.gpr: [^\\n]*\\n)?";

void instances(const fs::path &w) {
  const fs::path golden = fs::path(QUORREL_SOURCE_DIR) / "tests" / "golden" / "instances";
  for (const char *name : {"D1.gpr", "D2.gpr", "D3.gpr"}) fs::copy_file(golden / name, w / name);
  for (const char *name : {"D4.gpr", "D5.gpr", "D6.gpr"}) writefile(w / name, chain(300));
  writefile(w / "D7.gpr", "3 0\n0 1 2 x\n");
}

// The folder's files, by their paths in it, with the clock's figures masked;
// a link as "-> " and its target, a folder as "/".
std::map<std::string, std::string> files(const fs::path &w) {
  std::map<std::string, std::string> all;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(w)) {
    const std::string name = e.path().lexically_relative(w).string();
    if (e.is_symlink()) all[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) all[name] = "/";
    else if (e.file_size() > (1 << 20)) all[name] = std::to_string(e.file_size()) + " bytes";
    else all[name] = mask(readfile(e.path()));
  }
  return all;
}

// What a run left: its status, console, standard error and the folder.
struct left {
  int status = -1;
  std::string console, err;
  std::map<std::string, std::string> files, before;
};

// A run of the program without any fault, in a folder of its own.
const left &reference() {
  static const left ref = [] {
    rundir dir;
    instances(dir.work());
    outcome r = runquorrel(dir, answers);
    return left{r.status, mask(r.out), r.err, files(dir.work()), {}};
  }();
  return ref;
}

// Where the text of instance n begins in each of the program's outputs.
std::size_t consoleat(const std::string &text, int n) {
  char name[16], mark[32];
  std::snprintf(name, sizeof name, "D%d", n);
  std::snprintf(mark, sizeof mark, "\n %8s", name);
  return text.find(mark);
}
std::size_t recordat(const std::string &text, int n) {
  char mark[32];
  std::snprintf(mark, sizeof mark, "\n%5d ", n);
  return text.find(mark);
}
std::size_t listingat(const std::string &text, int n) {
  char mark[32];
  std::snprintf(mark, sizeof mark, "\n%4d : ", n);
  return text.find(mark);
}

bool startswith(const std::string &text, const std::string &head) {
  return text.compare(0, head.size(), head) == 0;
}

std::string names(const std::map<std::string, std::string> &files) {
  std::string all;
  for (const auto &f : files) all += f.first + " ";
  return all;
}

// The folder holds the instances, the program's two files and nothing else.
void expectnames(const left &got, const std::string &name) {
  EXPECT_EQ(names(got.files),
            "D1.gpr D2.gpr D3.gpr D4.gpr D5.gpr D6.gpr D7.gpr info.out output.txt ")
      << name;
}

// Both files whole, as the run without a fault left them.
void whole(const left &got, const std::string &name) {
  expectnames(got, name);
  EXPECT_EQ(got.files.at("output.txt"), reference().files.at("output.txt")) << name;
  EXPECT_EQ(got.files.at("info.out"), reference().files.at("info.out")) << name;
}

// A write failed midway: both files are the start of the whole ones, without
// the statistics; the results never run ahead of the listing, and the
// listing is at most one instance ahead of the results.
void cut(const left &got, const std::string &name) {
  expectnames(got, name);
  const std::string &out = got.files.at("output.txt"), &info = got.files.at("info.out");
  EXPECT_TRUE(startswith(reference().files.at("output.txt"), out)) << name;
  EXPECT_TRUE(startswith(reference().files.at("info.out"), info)) << name;
  EXPECT_EQ(out.find("Average"), std::string::npos) << name;
  int records = 0, marks = 0;
  while (recordat(out, records + 1) != std::string::npos) ++records;
  while (listingat(info, marks + 1) != std::string::npos) ++marks;
  EXPECT_LT(marks, 3000) << name;
  EXPECT_LE(records, marks) << name;
  EXPECT_LE(marks, records + 1) << name;
}

// A signal ended the run after the instance that the message names: every
// file holds exactly what the whole run holds up to that instance.
void stopped(const left &got, const std::string &name) {
  expectnames(got, name);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(got.err, m, std::regex("after D(\\d+)\\.gpr"))) << got.err;
  const int last = std::stoi(m[1]);
  EXPECT_LT(last, 3000) << name << ": the run was stopped before its end";
  const left &ref = reference();
  EXPECT_EQ(got.files.at("output.txt"),
            ref.files.at("output.txt").substr(0, recordat(ref.files.at("output.txt"), last + 1)))
      << name;
  EXPECT_EQ(got.files.at("info.out"),
            ref.files.at("info.out").substr(0, listingat(ref.files.at("info.out"), last + 1)))
      << name;
  EXPECT_EQ(got.console, ref.console.substr(0, consoleat(ref.console, last + 1))) << name;
}

// The run did not start: no file was made or changed.
void nofiles(const left &got, const std::string &name) {
  EXPECT_EQ(got.files.count("output.txt") + got.files.count("info.out"), 0u) << name;
}

// The program started by itself (not through a shell, which would have a
// background job ignore SIGINT), its console a pipe that is read only when
// drain is called: it waits once the pipe is full, midway through the run.
struct child {
  pid_t pid = -1;
  int console = -1;

  child(const fs::path &work, const fs::path &input, const fs::path &errors) {
    int p[2];
    if (pipe(p) != 0) return;
    pid = fork();
    if (pid == 0) {
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGPIPE, SIG_DFL);
      dup2(open(input.c_str(), O_RDONLY), 0);
      dup2(p[1], 1);
      dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      close(p[0]);
      close(p[1]);
      if (chdir(work.c_str()) == 0) execl(QUORREL_BINARY, "quorrel", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(p[1]);
    console = p[0];
  }
  // Waits until the run has written its first record.
  bool started(const fs::path &work) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code e;
    while (std::chrono::steady_clock::now() < end) {
      if (fs::file_size(work / "output.txt", e) > 0 && !e) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Reads the console to its end and waits for the program; its status.
  int drain(std::string &text) {
    char buf[65536];
    for (ssize_t n; (n = read(console, buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    close(console);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// The tool's folder: an instance, a project file, the convert fixtures, a
// text that is no SVG and a file that no command is asked to write.
void toolfiles(const fs::path &w) {
  const fs::path source(QUORREL_SOURCE_DIR);
  fs::copy_file(source / "tests" / "golden" / "instances" / "D1.gpr", w / "D1.gpr");
  fs::copy_file(source / "examples" / "house.json", w / "house.json");
  for (const char *name : {"net10.sch", "net1.sm", "NET2.SCH"})
    fs::copy_file(source / "tests" / "fixtures" / "convert" / name, w / name);
  writefile(w / "notes.txt", "notes, not a chart\n");
  writefile(w / "precious.txt", "a file that no command is asked to write\n");
}
// Many instances, so that rows meant for the console would fill a buffer
// while charts are being written.
void manyfiles(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "inst");
  for (int n = 1; n <= 300; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "D%d.gpr", n);
    writefile(w / "inst" / name, chain(3 + n % 5));
  }
}
void chartlink(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "charts");
  fs::create_symlink("../precious.txt", w / "charts" / "D1.svg");
}
void oldchart(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "charts");
  writefile(w / "charts" / "D1.svg", "<svg>the chart of an earlier run</svg>\n");
}
void gprlink(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "out");
  fs::create_symlink("../precious.txt", w / "out" / "D1.gpr");
}
void danglinglink(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "out");
  fs::create_symlink("../created.json", w / "out" / "net10.json");
}
void targetfolder(const fs::path &w) {
  toolfiles(w);
  fs::create_directories(w / "out" / "D2.gpr");
}
// An index of an earlier conversion longer than the file-size limit of its case.
void oldindex(const fs::path &w) {
  toolfiles(w);
  fs::create_directory(w / "out");
  std::string index;
  for (int n = 100; n < 200; ++n)
    index += std::to_string(n) + "\tJ30/an-earlier-source.sch\t32\t48\n";
  writefile(w / "out" / "index.txt", index);
}
// Names that a chart must carry as XML: cut within a character of two bytes,
// control characters, the characters that XML reserves, and a Latin-1 byte.
void oddnames(const fs::path &w) {
  toolfiles(w);
  std::string long_name;
  for (int k = 0; k < 80; ++k) long_name += "\xC3\xA9";
  writefile(w / "names.json",
            "{\"activities\": [{\"id\": \"a\", \"duration\": 2, \"cashflow\": 10, \"name\": \"" +
                long_name +
                "\"},\n {\"id\": \"b\", \"duration\": 1, \"cashflow\": -5, \"name\": "
                "\"bell\\u0007 and\\u0001 <&> \\\" ' tab\\t\"},\n {\"id\": \"c\", \"duration\": "
                "1, \"name\": \"\\uFFFF\\uD83D\\uDE00\"}],\n \"relations\": [{\"from\": \"a\", "
                "\"to\": \"b\"}]}\n");
  writefile(w / "latin.json", "{\"activities\": [{\"id\": \"caf\xE9\", \"duration\": 1}]}\n");
}

void unchanged(const left &got, const std::string &name) {
  EXPECT_EQ(got.files, got.before) << name;
}

// What the folder holds beyond what it held before, by name.
std::string added(const left &got) {
  std::map<std::string, std::string> more;
  for (const auto &f : got.files)
    if (got.before.count(f.first) == 0) more.insert(f);
  return names(more);
}

std::string svgof(const left &got, const std::string &file) {
  auto it = got.files.find(file);
  return it == got.files.end() ? "" : it->second;
}

// The charts are there, each a chart alone, and nothing else is touched.
void chartsalone(const left &got, const std::string &name) {
  int charts = 0;
  for (const auto &f : got.files) {
    if (got.before.count(f.first) != 0) {
      EXPECT_EQ(f.second, got.before.at(f.first)) << name << ": " << f.first;
      continue;
    }
    if (f.first == "charts") continue;
    ++charts;
    EXPECT_EQ(f.second.rfind("<?xml", 0), 0u) << f.first;
    EXPECT_EQ(f.second.find("optimal"), std::string::npos) << f.first << ": a report row in it";
  }
  EXPECT_EQ(charts, 300) << name;
}

// The link was replaced by the chart; what it pointed to is as it was.
void linkreplaced(const left &got, const std::string &name) {
  EXPECT_EQ(added(got), "") << name;
  EXPECT_EQ(got.files.at("precious.txt"), got.before.at("precious.txt")) << name;
  EXPECT_EQ(svgof(got, "charts/D1.svg").rfind("<?xml", 0), 0u) << name;
}

// A write that failed left the earlier file whole, and no temporary behind.
void earlierkept(const left &got, const std::string &name) {
  for (const auto &f : got.before)
    if (f.first.find('/') != std::string::npos) {
      EXPECT_EQ(got.files.count(f.first) ? got.files.at(f.first) : "(gone)", f.second)
          << name << ": " << f.first;
    }
  const std::string more = added(got);
  EXPECT_TRUE(more == "" || more == "out/D1.gpr ") << name << ": " << more;
}

// The failed target cost its number alone: the sources after it went on.
void nexttarget(const left &got, const std::string &name) {
  EXPECT_EQ(added(got), "out/D1.gpr out/D3.gpr out/index.txt ") << name;
  const std::string index = got.files.at("out/index.txt");
  EXPECT_EQ(index.rfind("1\tnet10.sch\t", 0), 0u) << index;
  EXPECT_NE(index.find("\n3\tNET2.SCH\t"), std::string::npos) << index;
  EXPECT_EQ(index.find("\n2\t"), std::string::npos) << index;
}

void plotforced(const left &got, const std::string &name) {
  EXPECT_EQ(added(got), "") << name;
  EXPECT_EQ(got.files.at("notes.txt").rfind("<?xml", 0), 0u) << name;
}

// The chart of unusual names is well-formed, and the rows are valid JSON
// with the parameters as given, also for the files that could not be read.
void wellformed(const left &got, const std::string &name) {
  EXPECT_EQ(added(got), "charts charts/names.svg ") << name;
  EXPECT_NE(got.console.find("\"file\": \"nothere.gpr\", \"status\": \"not found\""),
            std::string::npos)
      << got.console;
  EXPECT_NE(got.console.find("\"interest\": 0.02, \"pctneg\": 30, \"cashflowseed\": 7"),
            std::string::npos)
      << got.console;
  EXPECT_NE(got.console.find("\"file\": \"latin.json\""), std::string::npos) << got.console;
}

// The file too large for memory is its own failure; the others are solved.
void memoryrow(const left &got, const std::string &name) {
  EXPECT_EQ(added(got), "D2.gpr ") << name;
  const std::vector<std::map<std::string, std::string>> rows = csvrows(got.console);
  ASSERT_EQ(rows.size(), 3u) << got.console;
  EXPECT_EQ(rows[0].at("status"), "optimal");
  EXPECT_EQ(rows[1].at("status"), "too many");
  EXPECT_EQ(rows[1].at("interest"), "0.02");
  EXPECT_EQ(rows[2].at("status"), "optimal");
}

// quorrel with a file too large for memory: that instance is reported as too
// large, and the rest of the run is as without it.
void memoryrecord(const left &got, const std::string &name) {
  std::string out = reference().files.at("output.txt");
  const std::string missing = "\n    8    problem not found";
  ASSERT_NE(out.find(missing), std::string::npos);
  out.replace(out.find(missing), missing.size(), "\n    8    too many activities");
  EXPECT_EQ(got.files.at("output.txt"), out) << name;
  EXPECT_EQ(got.files.at("info.out"), reference().files.at("info.out")) << name;
}

enum class how {
  shell,      // the command line, run by the shell in the folder
  signal,     // the program, stopped by `signal` once it has written a record
  concurrent, // the program, and the command line while it runs
  tmpfs,      // the command line, in a folder on a tmpfs of 64 KiB (as root)
};

struct faultcase {
  const char *name;
  void (*setup)(const fs::path &);
  how way;
  const char *command; // {q}: the program, {t}: the tool; a status in ../status overrides
  int signal;
  int status;
  std::string err; // a regular expression for the whole of standard error
  void (*check)(const left &, const std::string &);
};

const faultcase cases[] = {
    // Writes of the console that fail: the console falls silent, the files are
    // finished, and the status says that not everything was delivered.
    {"ConsoleOnAFullDevice", instances, how::shell, "{q} < ../answers > /dev/full", 0, 1,
     reason + "\nquorrel: standard output: No space left on device\n", whole},
    {"ConsolePipeGone", instances, how::shell,
     "{ {q} < ../answers; echo $? > ../status; } | head -c 1 > /dev/null", 0, 1,
     reason + "\nquorrel: standard output: Broken pipe\n", whole},
    {"HelpOnAFullDevice", instances, how::shell, "{q} --help > /dev/full", 0, 1,
     "quorrel: standard output: No space left on device\n", nofiles},
    // Closed standard descriptors take no file's place.
    {"StdoutClosed", instances, how::shell, "{q} < ../answers >&-", 0, 0, reason, whole},
    {"StderrClosed", instances, how::shell, "{q} < ../answers 2>&-", 0, 0, "", whole},
    {"StdinClosed", instances, how::shell, "{q} <&-", 0, 2,
     "\nquorrel: \"Number of first problem\": the input ended before this answer\n", nofiles},
    // A write of info.out that fails midway is found at its instance.
    {"ListingAtTheFileSizeLimit", instances, how::shell,
     "bash -c \"ulimit -f 8; exec {q}\" < ../answers > /dev/null", 0, 1,
     reason + "\nquorrel: info.out: File too large\n", cut},
    {"FullFileSystem", instances, how::tmpfs, "{q} < ../answers > /dev/null", 0, 1,
     reason + "\nquorrel: (output\\.txt|info\\.out): No space left on device\n", cut},
    // Two runs in one folder: the second is refused and changes nothing.
    {"TwoRunsAtOnce", instances, how::concurrent, "{q} < ../answers", 0, 1,
     "\nquorrel: another run \\(process \\d+\\) is writing output\\.txt and info\\.out in this "
     "folder; this run wrote nothing\n",
     whole},
    // A signal ends the run after an instance, with the files whole up to it.
    {"Sigterm", instances, how::signal, "", SIGTERM, 128 + SIGTERM,
     reason +
         "\nquorrel: stopped by SIGTERM after D\\d+\\.gpr: output\\.txt and info\\.out hold the "
         "instances up to it\n",
     stopped},
    {"Sigint", instances, how::signal, "", SIGINT, 128 + SIGINT,
     reason +
         "\nquorrel: stopped by SIGINT after D\\d+\\.gpr: output\\.txt and info\\.out hold the "
         "instances up to it\n",
     stopped},
    {"ProgramOutOfMemory", instances, how::shell,
     "truncate -s 100G D8.gpr && bash -c \"ulimit -v 4000000; exec {q}\" < ../answers > /dev/null",
     0, 0, "(D7\\.gpr: [^\\n]*\\n)D8\\.gpr: too large to be read into memory\n", memoryrecord},

    // The tool: results that cannot be written are a failure of the command.
    {"SweepOnAFullDevice", toolfiles, how::shell,
     "{t} sweep house.json --deadline-offset 0:5 > /dev/full", 0, 1,
     "house\\.json: --deadline-offset 0:5 holds over the file's deadline 130\n"
     "quorrel-tool: standard output: No space left on device\n",
     unchanged},
    {"SolveCsvOnAFullDevice", toolfiles, how::shell, "{t} solve D1.gpr --format csv > /dev/full", 0,
     1, "quorrel-tool: standard output: No space left on device\n", unchanged},
    {"CheckOnAFullDevice", toolfiles, how::shell, "{t} check D1.gpr > /dev/full", 0, 1,
     "quorrel-tool: standard output: No space left on device\n", unchanged},
    {"SweepPipeGone", toolfiles, how::shell,
     "{ {t} sweep house.json --deadline-offset 0:3000; echo $? > ../status; } | head -c 1", 0, 1,
     "house\\.json: --deadline-offset 0:3000 holds over the file's deadline 130\n"
     "quorrel-tool: standard output: Broken pipe\n",
     unchanged},
    // A closed standard output takes no chart's place.
    {"ChartsWithStdoutClosed", manyfiles, how::shell, "{t} solve inst --gantt charts --jobs 4 >&-",
     0, 0, "", chartsalone},
    // Links in output folders: replaced themselves, or refused, never followed.
    {"ChartOverALink", chartlink, how::shell, "{t} solve D1.gpr --gantt charts", 0, 0, "",
     linkreplaced},
    {"ConvertOverALink", gprlink, how::shell, "{t} convert net10.sch --out out", 0, 1,
     "quorrel-tool convert: out/D1.gpr is a symbolic link; nothing is written \\(--force replaces "
     "the link itself\\)\n",
     unchanged},
    {"ProjectFileThroughADanglingLink", danglinglink, how::shell,
     "{t} convert net10.sch --to json --out out", 0, 1,
     "quorrel-tool convert: out/net10\\.json: is there already \\(--force replaces it\\)\n",
     unchanged},
    // A target that cannot be written: one message naming source and target.
    {"ConvertTargetThatCannotBeWritten", targetfolder, how::shell,
     "{t} convert net10.sch net1.sm NET2.SCH --out out", 0, 1,
     "quorrel-tool convert: net1\\.sm: cannot be written as out/D2\\.gpr: Is a directory\n",
     nexttarget},
    // Files that replace older ones: the old one stays when the new one fails.
    {"IndexAtTheFileSizeLimit", oldindex, how::shell,
     "bash -c \"ulimit -f 2; exec {t} convert net10.sch --out out\"", 0, 1,
     "quorrel-tool convert: out/index\\.txt: cannot be written: File too large\n", earlierkept},
    {"ChartAtTheFileSizeLimit", oldchart, how::shell,
     "bash -c \"ulimit -f 1; exec {t} solve house.json --gantt charts\" > /dev/null", 0, 1,
     "quorrel-tool solve: cannot write charts/house\\.svg: File too large\n", earlierkept},
    // --plot never over an input, nor over a file that is not an SVG.
    {"PlotOverItsInput", toolfiles, how::shell,
     "{t} sweep house.json --deadline-offset 0:2 --plot house.json", 0, 1,
     "quorrel-tool sweep: --plot house\\.json is the input house\\.json; nothing is written\n",
     unchanged},
    {"PlotOverALinkToItsInput", chartlink, how::shell,
     "ln -s house.json plot.svg && {t} sweep house.json --deadline-offset 0:2 --plot plot.svg", 0,
     1, "quorrel-tool sweep: --plot plot\\.svg is the input house\\.json; nothing is written\n",
     nullptr},
    {"PlotOverAText", toolfiles, how::shell,
     "{t} sweep house.json --deadline-offset 0:2 --plot notes.txt", 0, 1,
     "quorrel-tool sweep: --plot notes\\.txt is there and is not an SVG; nothing is written "
     "\\(--force replaces it\\)\n",
     unchanged},
    {"PlotOverATextForced", toolfiles, how::shell,
     "{t} sweep house.json --deadline-offset 0:2 --plot notes.txt --force > /dev/null", 0, 0,
     "house\\.json: --deadline-offset 0:2 holds over the file's deadline 130\n", plotforced},
    // Unusual names and texts: well-formed charts and JSON, the parameters given.
    {"UnusualTexts", oddnames, how::shell,
     "{t} solve names.json latin.json nothere.gpr --gantt charts --format json --pctneg 30 "
     "--interest 0.02 --cashflow-seed 7",
     0, 1, "(latin\\.json: [^\\n]*\n)?nothere\\.gpr: not a file or folder\n", wellformed},
    // Out of memory: that file's row, never an abort.
    {"ToolOutOfMemory", toolfiles, how::shell,
     "truncate -s 100G D2.gpr && bash -c \"ulimit -v 2000000; exec {t} solve D1.gpr D2.gpr "
     "D1.gpr --format csv --interest 0.02\"",
     0, 1, "D2\\.gpr: too large to be read into memory\n", memoryrow},
};

std::string expand(std::string command) {
  for (std::size_t at; (at = command.find("{q}")) != std::string::npos;)
    command.replace(at, 3, "'" QUORREL_BINARY "'");
  for (std::size_t at; (at = command.find("{t}")) != std::string::npos;)
    command.replace(at, 3, "'" QUORREL_TOOL "'");
  return command;
}

// AddressSanitizer reserves far more address space than a limit of a few GB
// leaves, so the cases under ulimit -v cannot run in its build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limitedaddressspace = false;
#else
constexpr bool limitedaddressspace = true;
#endif

TEST(SafeOutput, EveryFaultEndsWholeOrSaysSo) {
  ASSERT_EQ(reference().status, 0);
  ASSERT_EQ(reference().files.at("output.txt").find("\n 3000    problem not found"),
            reference().files.at("output.txt").rfind("\n 3000"));
  for (const faultcase &c : cases) {
    SCOPED_TRACE(c.name);
    if (!limitedaddressspace && std::string(c.command).find("ulimit -v") != std::string::npos)
      continue;
    rundir dir;
    fs::path work = dir.work();
    bool mounted = false;
    if (c.way == how::tmpfs) {
      mounted = runcommand(dir.path, "mount -t tmpfs -o size=64k tmpfs run 2>/dev/null").status ==
                0;
      if (!mounted) {
        std::printf("%s: left out, no tmpfs can be mounted here\n", c.name);
        continue;
      }
    }
    c.setup(work);
    writefile(dir.path / "answers", answers);
    left got;
    got.before = files(work);
    const auto documentsbefore = documents(work, true);
    if (c.way == how::signal || c.way == how::concurrent) {
      child a(work, dir.path / "answers", dir.path / "errors");
      ASSERT_TRUE(a.started(work));
      if (c.way == how::signal) {
        kill(a.pid, c.signal);
        got.status = a.drain(got.console);
        got.console = mask(got.console);
        got.err = readfile(dir.path / "errors");
      } else {
        outcome b = runcommand(work, expand(c.command));
        got.status = b.status;
        got.err = b.err;
        std::string console;
        EXPECT_EQ(a.drain(console), 0);
        EXPECT_EQ(readfile(dir.path / "errors"), reference().err);
      }
    } else {
      outcome r = runcommand(work, expand(c.command));
      got.status = r.status;
      const std::string status = readfile(dir.path / "status");
      if (!status.empty()) got.status = std::stoi(status);
      got.console = mask(r.out);
      got.err = r.err;
    }
    got.files = files(work);
    // Every SVG and JSON document written, and the JSON on standard output.
    std::vector<fs::path> docs = written(documents(work, true), documentsbefore);
    if (std::string(c.command).find("--format json") != std::string::npos) {
      writefile(dir.path / "stdout.json", got.console);
      docs.push_back(dir.path / "stdout.json");
    }
    if (!docs.empty()) {
      EXPECT_EQ(malformed(docs), "");
    }
    if (mounted) runcommand(dir.path, "umount run");
    EXPECT_EQ(got.status, c.status);
    EXPECT_TRUE(std::regex_match(got.err, std::regex(c.err))) << "standard error:\n" << got.err;
    if (c.check != nullptr) c.check(got, c.name);
  }
}

} // namespace
