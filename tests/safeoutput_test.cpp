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

// The folder's files, by name, with the clock's figures masked.
std::map<std::string, std::string> files(const fs::path &w) {
  std::map<std::string, std::string> all;
  for (const fs::directory_entry &e : fs::directory_iterator(w))
    all[e.path().filename().string()] = mask(readfile(e.path()));
  return all;
}

// What a run left: its status, console, standard error and the folder.
struct left {
  int status = -1;
  std::string console, err;
  std::map<std::string, std::string> files;
};

// A run of the program without any fault, in a folder of its own.
const left &reference() {
  static const left ref = [] {
    rundir dir;
    instances(dir.work());
    outcome r = runquorrel(dir, answers);
    return left{r.status, mask(r.out), r.err, files(dir.work())};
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

// The folder holds the instances, the program's two files and nothing else.
void expectnames(const left &got, const std::string &name) {
  std::string names;
  for (const auto &f : got.files) names += f.first + " ";
  EXPECT_EQ(names, "D1.gpr D2.gpr D3.gpr D4.gpr D5.gpr D6.gpr D7.gpr info.out output.txt ") << name;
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

enum class how {
  shell,      // the command line, run by the shell in the folder
  signal,     // the program, stopped by `signal` once it has written a record
  concurrent, // the program, and the command line while it runs
  tmpfs,      // the command line, in a folder on a tmpfs of 64 KiB (as root)
};

struct faultcase {
  const char *name;
  how way;
  const char *command; // {q}: the program; its status goes to ../status if it writes one
  int signal;
  int status;
  std::string err; // a regular expression for the whole of standard error
  void (*check)(const left &, const std::string &);
};

const faultcase cases[] = {
    // Writes of the console that fail: the console falls silent, the files are
    // finished, and the status says that not everything was delivered.
    {"ConsoleOnAFullDevice", how::shell, "{q} < ../answers > /dev/full", 0, 1,
     reason + "\nquorrel: standard output: No space left on device\n", whole},
    {"ConsolePipeGone", how::shell,
     "{ {q} < ../answers; echo $? > ../status; } | head -c 1 > /dev/null", 0, 1,
     reason + "\nquorrel: standard output: Broken pipe\n", whole},
    // Closed standard descriptors take no file's place.
    {"StdoutClosed", how::shell, "{q} < ../answers >&-", 0, 0, reason, whole},
    {"StderrClosed", how::shell, "{q} < ../answers 2>&-", 0, 0, "", whole},
    {"StdinClosed", how::shell, "{q} <&-", 0, 2,
     "\nquorrel: \"Number of first problem\": the input ended before this answer\n", nofiles},
    // A write of info.out that fails midway is found at its instance.
    {"ListingAtTheFileSizeLimit", how::shell,
     "bash -c \"ulimit -f 8; exec {q}\" < ../answers > /dev/null", 0, 1,
     reason + "\nquorrel: info.out: File too large\n", cut},
    {"FullFileSystem", how::tmpfs, "{q} < ../answers > /dev/null", 0, 1,
     reason + "\nquorrel: (output\\.txt|info\\.out): No space left on device\n", cut},
    // Two runs in one folder: the second is refused and changes nothing.
    {"TwoRunsAtOnce", how::concurrent, "{q} < ../answers", 0, 1,
     "\nquorrel: another run \\(process \\d+\\) is writing output\\.txt and info\\.out in this "
     "folder; this run wrote nothing\n",
     whole},
    // A signal ends the run after an instance, with the files whole up to it.
    {"Sigterm", how::signal, "", SIGTERM, 128 + SIGTERM,
     reason +
         "\nquorrel: stopped by SIGTERM after D\\d+\\.gpr: output\\.txt and info\\.out hold the "
         "instances up to it\n",
     stopped},
    {"Sigint", how::signal, "", SIGINT, 128 + SIGINT,
     reason +
         "\nquorrel: stopped by SIGINT after D\\d+\\.gpr: output\\.txt and info\\.out hold the "
         "instances up to it\n",
     stopped},
};

std::string expand(std::string command) {
  for (std::size_t at; (at = command.find("{q}")) != std::string::npos;)
    command.replace(at, 3, "'" QUORREL_BINARY "'");
  return command;
}

TEST(SafeOutput, EveryFaultEndsWholeOrSaysSo) {
  ASSERT_EQ(reference().status, 0);
  ASSERT_EQ(reference().files.at("output.txt").find("\n 3000    problem not found"),
            reference().files.at("output.txt").rfind("\n 3000"));
  for (const faultcase &c : cases) {
    SCOPED_TRACE(c.name);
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
    instances(work);
    writefile(dir.path / "answers", answers);
    left got;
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
    if (mounted) runcommand(dir.path, "umount run");
    EXPECT_EQ(got.status, c.status);
    EXPECT_TRUE(std::regex_match(got.err, std::regex(c.err))) << got.err;
    c.check(got, c.name);
  }
}

} // namespace
