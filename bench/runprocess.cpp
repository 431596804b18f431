/*
 * Runs one command to its end as a child process and measures wall time, CPU time and, on request,
 * peak memory. The argument and environment lists are built first, then the child is spawned with
 * a pipe as its input and a file as its output, fed, waited for and measured. A failed pipe or
 * spawn returns the result as it was default-constructed.
 */
#include "bench/runprocess.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

processresult runprocess(const processrun &r) {
  processresult out;
  // GNU time reports the peak of the program alone; a child's own maximum
  // resident size would include this process, whose memory it shares until
  // the program starts.
  std::string peakfile = (std::filesystem::temp_directory_path() /
                          ("quorrel-bench-peak-" + std::to_string(getpid()) + ".txt"))
                             .string();
  std::vector<std::string> words;
  if (r.peak) words = {"/usr/bin/time", "-f", "%M", "-o", peakfile};
  words.insert(words.end(), r.argv.begin(), r.argv.end());
  // These pointers lead into the strings of `words`, which must not change or go away before the
  // spawn.
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env = r.env;
  for (char **e = environ; *e != nullptr; ++e) {
    const char *eq = std::strchr(*e, '=');
    // The length takes in the '=', so an entry PATHX=1 in r.env does not displace an inherited
    // PATH=.
    std::size_t len = eq != nullptr ? static_cast<std::size_t>(eq - *e) + 1 : std::strlen(*e);
    bool replaced = false;
    for (const std::string &x : r.env)
      if (x.compare(0, len, *e, len) == 0) replaced = true;
    if (!replaced) env.push_back(*e);
  }
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) return out;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  posix_spawn_file_actions_addclose(&fa, pipefd[1]);
  posix_spawn_file_actions_addopen(&fa, 1, r.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added: a relative r.output is opened from the caller's
  // directory, before the change to r.dir.
  if (!r.dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, r.dir.c_str());
  pid_t pid;
  auto t0 = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[0]);
  if (rc != 0) {
    close(pipefd[1]);
    return out;
  }
  // The answers are a few bytes; the pipe holds them whatever the child does.
  if (!r.input.empty() && write(pipefd[1], r.input.data(), r.input.size()) < 0) {
  }
  // Must come before the wait: a child that reads its input to the end would otherwise never
  // finish.
  close(pipefd[1]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  auto t1 = std::chrono::steady_clock::now();
  out.seconds = std::chrono::duration<double>(t1 - t0).count();
  auto cpu = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  out.cpuseconds = cpu(ru.ru_utime) + cpu(ru.ru_stime);
  out.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (r.peak) {
    std::ifstream f(peakfile);
    // Stays in place when the file cannot be opened, which gives a peak of -1.
    double kb = -1024.0;
    f >> kb;
    out.peakmb = kb / 1024.0;
    std::filesystem::remove(peakfile);
  }
  return out;
}
