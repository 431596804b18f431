// Output that says when it failed. Every write of a checked stream is tested
// and the first failure is kept with the system's reason; a file that replaces
// an older one is written beside it and renamed over it only once complete.
// Both programs use these, so the same fault ends the same way in each.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace quorrel {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed. Without
// it the first file opened later takes the free number and receives what was
// meant for the console. Called first thing, before any file is opened; false
// if it cannot be done (errno says why).
bool openstandardfiles();

// A stream whose every write, flush and close is tested. After the first
// failure nothing more is written to it (a console that is gone stays quiet),
// and `error` keeps that failure's errno.
struct checkedstream {
  std::FILE *f = nullptr;
  int error = 0;

  bool write(const void *data, std::size_t n);
  bool write(const std::string &text) { return write(text.data(), text.size()); }
  bool print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  bool flush();
  // Flushes and closes f, and forgets it; false if anything failed, ever.
  bool close();
  bool failed() const { return error != 0; }
};

// The program's standard output as a checked stream: the commands write their
// results through it, and the program closes it last and says if it failed.
checkedstream &standardoutput();

// A file written whole or not at all. open creates a temporary file in the
// folder of `path`; commit closes it and renames it over `path` once every
// byte is written, so an interruption or a failed write leaves the old file or
// the whole new one, never half. A symbolic link at `path` is replaced itself,
// never followed: its target stays as it was. The temporary's name starts
// with a dot and ends in no extension that a reader looks for.
struct replacement {
  std::string path, temp;
  checkedstream out;

  replacement() = default;
  replacement(const replacement &) = delete;
  replacement &operator=(const replacement &) = delete;
  ~replacement() { discard(); }

  // False, with errno set, when no temporary file can be created there.
  bool open(const std::string &target);
  // False, with out.error set and the temporary removed, when a write, the
  // close or the rename failed; `path` is then as it was.
  bool commit();
  // Removes the temporary file, if any; `path` stays as it was.
  void discard();
};

// Writes `text` to `path` through a replacement; false with errno set.
bool replacefile(const std::string &path, const std::string &text);

} // namespace quorrel
