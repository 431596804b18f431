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

// The SVG and JSON documents among `paths`, each read by a real parser
// (python3's xml.etree, and its json with strict UTF-8 and no NaN), defined
// below: what is not well-formed, one line each.
inline std::string malformed(const std::vector<std::filesystem::path> &paths);

// The SVG documents under `dir`, and with `json` its JSON documents too, with
// the times they were last written.
inline std::map<std::filesystem::path, std::filesystem::file_time_type>
documents(const std::filesystem::path &dir, bool json) {
  std::map<std::filesystem::path, std::filesystem::file_time_type> found;
  std::error_code e;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, e);
       !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
    const std::filesystem::path &p = it->path();
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    if (p.extension() == ".svg" || (json && p.extension() == ".json"))
      found[p] = std::filesystem::last_write_time(p, ignored);
  }
  return found;
}

// The documents of `after` that are not in `before` as they are now.
inline std::vector<std::filesystem::path>
written(const std::map<std::filesystem::path, std::filesystem::file_time_type> &after,
        const std::map<std::filesystem::path, std::filesystem::file_time_type> &before = {}) {
  std::vector<std::filesystem::path> changed;
  for (const auto &[p, t] : after) {
    auto it = before.find(p);
    if (it == before.end() || it->second != t) changed.push_back(p);
  }
  return changed;
}

// A fresh directory for one test, removed with everything in it afterwards.
// Every SVG document left in it must be well-formed XML.
struct tempdir {
  tempdir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~tempdir() {
    const std::vector<std::filesystem::path> svg = written(documents(path, false));
    if (!svg.empty()) {
      const std::string bad = malformed(svg);
      if (!bad.empty()) ADD_FAILURE() << "documents that are not well-formed:\n" << bad;
    }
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

inline std::string malformed(const std::vector<std::filesystem::path> &paths) {
  std::string list;
  for (const std::filesystem::path &p : paths) {
    list += p.extension() == ".svg" ? 'x' : 'j';
    list += p.string();
    list += '\0';
  }
  static const char *const script =
      "import sys, json, xml.etree.ElementTree as E\n"
      "def nan(x): raise ValueError('not JSON: ' + x)\n"
      "for item in sys.stdin.buffer.read().split(b'\\0'):\n"
      "  if not item: continue\n"
      "  kind, path = item[:1], item[1:].decode()\n"
      "  try:\n"
      "    if kind == b'x': E.parse(path)\n"
      "    else: json.loads(open(path, 'rb').read().decode('utf-8'), parse_constant=nan)\n"
      "  except Exception as e: print(path + ': ' + str(e))\n";
  tempdir scratch;
  writefile(scratch.path / "check.py", script);
  outcome r = runcommand(scratch.path, "python3 check.py", list);
  if (r.status != 0) return "the parser did not run: " + r.err;
  return r.out;
}

// Runs quorrel-tool with `arguments` (quoted as the shell needs) in `dir`.
// Its JSON on standard output (--format json) and the documents it wrote
// must be well-formed.
inline outcome runtool(const std::filesystem::path &dir, const std::string &arguments) {
  const auto before = documents(dir, true);
  outcome r = runcommand(dir, "'" QUORREL_TOOL "' " + arguments);
  std::vector<std::filesystem::path> docs = written(documents(dir, true), before);
  tempdir scratch;
  if (arguments.find("--format json") != std::string::npos && !r.out.empty() &&
      arguments.find("--help") == std::string::npos) {
    writefile(scratch.path / "stdout.json", r.out);
    docs.push_back(scratch.path / "stdout.json");
  }
  if (!docs.empty()) {
    const std::string bad = malformed(docs);
    EXPECT_EQ(bad, "") << "quorrel-tool " << arguments;
  }
  return r;
}
