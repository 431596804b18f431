// Files and child processes for the test programs: a fresh directory that is
// removed afterwards, whole-file reads and writes, the rows of a csv text, and
// one way to run a command (the program, the tool, a script) with its output
// and status caught.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// The rows of a csv text of one line per row, by the names of its header; a
// field in quotes may hold commas and doubled quotes.
inline std::vector<std::map<std::string, std::string>> csvrows(const std::string &text) {
  auto split = [](const std::string &l) {
    std::vector<std::string> f(1);
    bool quoted = false;
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k] == '"' && quoted && k + 1 < l.size() && l[k + 1] == '"') f.back() += l[++k];
      else if (l[k] == '"') quoted = !quoted;
      else if (l[k] == ',' && !quoted) f.emplace_back();
      else f.back() += l[k];
    }
    return f;
  };
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> head = split(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> f = split(line);
    EXPECT_EQ(f.size(), head.size()) << line;
    std::map<std::string, std::string> r;
    for (std::size_t k = 0; k < head.size() && k < f.size(); ++k) r[head[k]] = f[k];
    rows.push_back(r);
  }
  return rows;
}

// A fresh directory for one test, removed with everything in it afterwards.
struct tempdir {
  tempdir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~tempdir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  tempdir(const tempdir &) = delete;
  tempdir &operator=(const tempdir &) = delete;

  // The name of a file in the directory, as text.
  std::string operator/(const std::string &name) const { return (path / name).string(); }

  std::filesystem::path path;
};

// A fresh directory for a run of the program: it works in run/, and its
// standard output and error are kept beside run/.
struct rundir : tempdir {
  rundir() { std::filesystem::create_directory(work()); }
  std::filesystem::path work() const { return path / "run"; }
};

// A fresh directory that is the working directory while it lives; the old one
// is restored before the directory is removed.
struct workingdir : tempdir {
  workingdir() : old(std::filesystem::current_path()) { std::filesystem::current_path(path); }
  ~workingdir() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

// The whole of a file, or "" if it cannot be read.
inline std::string readfile(const std::filesystem::path &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole of an open file, from its start, with what was written to it flushed.
inline std::string contents(std::FILE *f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Makes `name` hold `text` and nothing else.
inline void writefile(const std::filesystem::path &name, const std::string &text) {
  std::ofstream(name, std::ios::binary) << text;
}

// The end of a run of a command: its exit status (128 and the signal's number
// if a signal ended it), whether it was killed for taking too long, and what it
// wrote to its standard output and error.
struct outcome {
  int status = -1;
  bool hung = false;
  std::string out, err;
};

// Runs `command` with the shell in `dir`, `input` on its standard input, and
// waits for it. The input is closed once written, or with `keepopen` only once
// the command has ended. A run of more than `limit` seconds is killed with all
// it started. Output and error go to files of their own, so that a command may
// write as much as it likes without waiting for a reader.
inline outcome runcommand(const std::filesystem::path &dir, const std::string &command,
                          const std::string &input = "", bool keepopen = false, int limit = 600) {
  std::signal(SIGPIPE, SIG_IGN);
  tempdir capture;
  const std::string where = dir.string(), out = capture / "stdout", err = capture / "stderr";
  int in[2];
  if (pipe(in) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (chdir(where.c_str()) == 0)
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(in[0]);
  if (write(in[1], input.data(), input.size()) < 0) {
  }
  if (!keepopen) close(in[1]);
  outcome r;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (keepopen) close(in[1]);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readfile(out);
  r.err = readfile(err);
  return r;
}

// Runs the program in dir.work() with `answers` on its standard input, as
// runcommand does; a run of more than 30 s is killed.
inline outcome runquorrel(const rundir &dir, const std::string &answers, bool keepopen = false) {
  return runcommand(dir.work(), "exec '" QUORREL_BINARY "'", answers, keepopen, 30);
}

// Runs quorrel-tool with `arguments` (quoted as the shell needs) in `dir`.
inline outcome runtool(const std::filesystem::path &dir, const std::string &arguments) {
  return runcommand(dir, "'" QUORREL_TOOL "' " + arguments);
}
