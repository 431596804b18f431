/*
 * Keeps the first error of an output in `checkedstream::error` and lets a new file take its final
 * name only after a clean close. `replacement::open` points `out` at a temporary file, the caller
 * writes through `out`, and `commit` closes and renames it. Because the error sticks, callers may
 * ignore single writes and test only the last call.
 */
#include "util/safeoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace quorrel {

bool openstandardfiles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, and every lower one is open by now.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null < 0) return false;
    if (null != fd) {
      if (dup2(null, fd) < 0) return false;
      close(null);
    }
  }
  return true;
}

namespace {

bool fail(int &error) {
  // Zero in `error` means no failure, so EIO stands in when errno was not set. Callers clear errno
  // first, or a stale value would be recorded as the reason.
  error = errno != 0 ? errno : EIO;
  return false;
}

} // namespace

bool checkedstream::write(const void *data, std::size_t n) {
  if (error != 0 || f == nullptr) return false;
  if (n == 0) return true;
  errno = 0;
  if (std::fwrite(data, 1, n, f) != n) return fail(error);
  return true;
}

bool checkedstream::print(const char *format, ...) {
  if (error != 0 || f == nullptr) return false;
  std::va_list ap;
  va_start(ap, format);
  errno = 0;
  const int n = std::vfprintf(f, format, ap);
  va_end(ap);
  if (n < 0 || std::ferror(f) != 0) return fail(error);
  return true;
}

bool checkedstream::flush() {
  if (error != 0 || f == nullptr) return false;
  errno = 0;
  if (std::fflush(f) != 0 || std::ferror(f) != 0) return fail(error);
  return true;
}

bool checkedstream::close() {
  if (f == nullptr) return error == 0;
  if (error == 0) flush();
  errno = 0;
  // Runs even after an earlier failure, so the descriptor is released; the first error is still
  // the one kept.
  const int closed = std::fclose(f);
  f = nullptr;
  if (closed != 0 && error == 0) fail(error);
  return error == 0;
}

checkedstream &standardoutput() {
  static checkedstream out{stdout};
  return out;
}

bool replacement::open(const std::string &target) {
  discard();
  path = target;
  out = checkedstream{};
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // O_EXCL with a name of its own rather than mkstemp: the file gets the mode
  // that the umask gives every other file of the run, not 0600.
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "out/a.csv", process 42 and serial 0 this gives "out/.a.csv.part42-0". Staying in the
    // target's folder keeps the rename within one directory, and the atomic serial gives threads
    // different names.
    temp = folder + "." + base + ".part" + std::to_string(getpid()) + "-" +
           std::to_string(serial++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      temp.clear();
      return false;
    }
    out.f = fdopen(fd, "w");
    if (out.f == nullptr) {
      // close and unlink can overwrite errno, which the caller reads.
      const int e = errno;
      ::close(fd);
      unlink(temp.c_str());
      temp.clear();
      errno = e;
      return false;
    }
    return true;
  }
  temp.clear();
  errno = EEXIST;
  return false;
}

bool replacement::commit() {
  if (temp.empty()) {
    if (out.error == 0) out.error = EBADF;
    return false;
  }
  // Buffered bytes may fail only at this close, so it must come before the rename.
  if (out.close()) {
    errno = 0;
    if (std::rename(temp.c_str(), path.c_str()) == 0) {
      temp.clear();
      return true;
    }
    fail(out.error);
  }
  discard();
  return false;
}

void replacement::discard() {
  if (out.f != nullptr) {
    std::fclose(out.f);
    out.f = nullptr;
  }
  if (!temp.empty()) {
    unlink(temp.c_str());
    temp.clear();
  }
}

bool replacefile(const std::string &path, const std::string &text) {
  replacement r;
  if (!r.open(path)) return false;
  r.out.write(text);
  if (r.commit()) return true;
  // The unlink in `discard` may have changed errno, so the kept error is put back.
  errno = r.out.error;
  return false;
}

} // namespace quorrel
