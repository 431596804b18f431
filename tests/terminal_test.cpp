// The dialogue at a terminal, driven through a pseudo-terminal: a refused
// answer gets its reason and the same question again, as often as needed, and
// the final key read takes the whole of an arrow key, so that nothing of it is
// left for what reads the terminal next.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "testfiles.h"

namespace {

// A shell on a pseudo-terminal that runs the program in `dir` and then reads
// one line, as an interactive shell would after the program.
class terminal {
public:
  explicit terminal(const std::string &dir) {
    pid = forkpty(&fd, nullptr, nullptr, nullptr);
    if (pid == 0) {
      if (chdir(dir.c_str()) == 0)
        execl("/bin/sh", "sh", "-c",
              "\"$0\"; echo \"status $?\"; IFS= read -r line; echo \"after [$line]\"",
              QUORREL_BINARY, static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~terminal() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) close(fd);
  }
  terminal(const terminal &) = delete;
  terminal &operator=(const terminal &) = delete;

  // Reads until `text` has come after what earlier waits took; false after 20 s.
  bool waitfor(const std::string &text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::size_t at = seen.find(text, from);
      if (at != std::string::npos) {
        from = at + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > limit) return false;
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, 100) == 1) {
        char buf[512];
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(got));
      }
    }
  }

  void type(const std::string &keys) {
    ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  std::string seen; // everything the terminal has shown
  std::size_t from = 0;

private:
  int fd = -1;
  pid_t pid = -1;
};

TEST(Terminal, ARefusedAnswerIsAskedAgainAndTheKeyIsTakenWhole) {
  rundir dir;
  writefile(dir.work() / "D1.gpr", "3 0\n0 1 2 1 3 0\n2 1 3 1 3 0\n0 0\n");
  terminal t(dir.work().string());
  const std::string first = "Number of first problem : ";
  ASSERT_TRUE(t.waitfor(first)) << t.seen;
  t.type("1x\n");
  ASSERT_TRUE(t.waitfor("\"Number of first problem\": a whole number is expected; please answer "
                        "again"))
      << t.seen;
  ASSERT_TRUE(t.waitfor(first)) << t.seen;
  // A second mistake on the same question, and one with more on its line.
  t.type("0x10 7\n");
  ASSERT_TRUE(t.waitfor("a whole number is expected; please answer again")) << t.seen;
  ASSERT_TRUE(t.waitfor(first)) << t.seen;
  t.type("1\n");
  // An empty range, and a percentage beyond 100, are refused too.
  ASSERT_TRUE(t.waitfor("Number of last problem : ")) << t.seen;
  t.type("0\n");
  ASSERT_TRUE(t.waitfor("\"Number of last problem\": the range is empty: the last problem comes "
                        "before the first, 1; please answer again"))
      << t.seen;
  ASSERT_TRUE(t.waitfor("Number of last problem : ")) << t.seen;
  t.type("1\n");
  ASSERT_TRUE(t.waitfor("Percentage negative cash flows (e.g. 50) : ")) << t.seen;
  t.type("150\n");
  ASSERT_TRUE(t.waitfor("\"Percentage negative cash flows\": the answer must lie from 0 to 100; "
                        "please answer again"))
      << t.seen;
  ASSERT_TRUE(t.waitfor("Percentage negative cash flows (e.g. 50) : ")) << t.seen;
  t.type("50\n");
  ASSERT_TRUE(t.waitfor("Deadline (expressed as number of time units above critical path ) : "))
      << t.seen;
  t.type("2000000\n");
  ASSERT_TRUE(t.waitfor("\"Deadline\": the answer must lie from -1000000 to 1000000; please "
                        "answer again"))
      << t.seen;
  ASSERT_TRUE(t.waitfor("Deadline (expressed")) << t.seen;
  t.type("3\n");
  ASSERT_TRUE(t.waitfor("Interest rate (e.g. 0.01) : ")) << t.seen;
  t.type("0x10\n");
  ASSERT_TRUE(t.waitfor("\"Interest rate\": a finite decimal number is expected; please answer "
                        "again"))
      << t.seen;
  ASSERT_TRUE(t.waitfor("Interest rate (e.g. 0.01) : ")) << t.seen;
  t.type("0.01\n");
  // D1 with the earlier answers: -239 exp(-0.01 * 5) = -227.34.
  ASSERT_TRUE(t.waitfor("D1   optimal   -227.34")) << t.seen;
  ASSERT_TRUE(t.waitfor("PRESS ANY KEY")) << t.seen;
  // The key must come after the program has begun to wait for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.type("\033[A");
  ASSERT_TRUE(t.waitfor("status 0")) << t.seen;
  t.type("end\n");
  ASSERT_TRUE(t.waitfor("after [end]")) << t.seen;
  EXPECT_EQ(readfile(dir.work() / "output.txt").rfind("\n    1     2  -227.34 ", 0), 0u);
}

} // namespace
