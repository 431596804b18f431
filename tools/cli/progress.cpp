#include "tools/cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace quorrel {

namespace {

// "12.3 s" below a minute, "4 min 05 s" below an hour, "2 h 07 min" beyond.
void showtime(char *text, std::size_t size, double seconds) {
  const long s = static_cast<long>(seconds);
  if (seconds < 60) std::snprintf(text, size, "%.1f s", seconds);
  else if (s < 3600) std::snprintf(text, size, "%ld min %02ld s", s / 60, s % 60);
  else std::snprintf(text, size, "%ld h %02ld min", s / 3600, s % 3600 / 60);
}

} // namespace

progress::progress(std::size_t n, const char *items)
    : total(n), what(items), on(n > 1 && isatty(STDERR_FILENO) != 0),
      start(std::chrono::steady_clock::now()), last(start) {}

void progress::show(std::size_t done) {
  if (!on) return;
  const auto now = std::chrono::steady_clock::now();
  // Redrawn at most ten times a second, so that fast items cost no terminal time.
  if (drawn && now - last < std::chrono::milliseconds(100) && done < total) return;
  last = now;
  const double elapsed = std::chrono::duration<double>(now - start).count();
  char taken[32], rest[48] = "";
  showtime(taken, sizeof taken, elapsed);
  if (done > 0 && done < total) {
    char left[32];
    showtime(left, sizeof left,
             elapsed / static_cast<double>(done) * static_cast<double>(total - done));
    std::snprintf(rest, sizeof rest, ", about %s left", left);
  }
  std::fprintf(stderr, "\r%zu/%zu %s, %s%s\033[K", done, total, what, taken, rest);
  std::fflush(stderr);
  drawn = true;
}

void progress::clear() {
  if (!drawn) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  drawn = false;
}

} // namespace quorrel
