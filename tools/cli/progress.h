// The one line on standard error that shows how far a long command has come:
// done / total, the time taken and an estimate of the rest. It is drawn only
// when standard error is a terminal and there is more than one item, at most a
// few times a second, and cleared when the work ends; a pipe or a file never
// sees it.
#pragma once

#include <chrono>
#include <cstddef>

namespace quorrel {

class progress {
public:
  progress(std::size_t total, const char *what);
  ~progress() { clear(); }
  progress(const progress &) = delete;
  progress &operator=(const progress &) = delete;

  // `done` items of the total are finished.
  void show(std::size_t done);
  // Removes the line, so that what follows starts on a clean one.
  void clear();

private:
  std::size_t total;
  const char *what;
  bool on;
  bool drawn = false;
  std::chrono::steady_clock::time_point start, last;
};

} // namespace quorrel
