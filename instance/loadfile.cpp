#include "instance/loadfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace quorrel {

loaded loadfile(const char *path, std::string &text, std::size_t limit) {
  text.clear();
  std::error_code e;
  std::filesystem::file_status status = std::filesystem::status(path, e);
  if (!e && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return loaded::unreadable;
  // Closed on every way out, a string too large for memory included.
  struct closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, closer> file(std::fopen(path, "rb"));
  std::FILE *f = file.get();
  if (f == nullptr) return loaded::cannotopen;
  // The size only guides the first read; a file that grows meanwhile is read
  // to its end all the same.
  std::size_t guess = 1 << 12;
  std::uintmax_t size = std::filesystem::file_size(path, e);
  if (!e && size < limit) guess = static_cast<std::size_t>(size) + 1;
  if (guess > limit) guess = limit;
  std::size_t got = 0;
  bool failed = false;
  for (;;) {
    text.resize(guess);
    got += std::fread(text.data() + got, 1, guess - got, f);
    if (got < guess || guess == limit) {
      failed = std::ferror(f) != 0;
      break;
    }
    guess = guess > limit / 2 ? limit : 2 * guess;
  }
  file.reset();
  text.resize(got);
  if (failed) {
    text.clear();
    return loaded::unreadable;
  }
  return loaded::ok;
}

std::size_t textstart(const std::string &text) {
  return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

bool utf16(const std::string &head) {
  if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0) return true;
  // Without a mark: every other byte NUL over the first few characters.
  if (head.size() < 4) return false;
  int even = 0, odd = 0;
  for (std::size_t k = 0; k + 1 < head.size() && k < 16; k += 2) {
    even += head[k] == '\0' ? 1 : 0;
    odd += head[k + 1] == '\0' ? 1 : 0;
  }
  const int pairs = static_cast<int>(std::min<std::size_t>(head.size(), 16) / 2);
  return (even == pairs && odd == 0) || (odd == pairs && even == 0);
}

const char *showbyte(unsigned char c, char (&out)[16]) {
  if (c > ' ' && c < 127 && c != '"') std::snprintf(out, sizeof out, "\"%c\"", c);
  else std::snprintf(out, sizeof out, "byte 0x%02X", c);
  return out;
}

} // namespace quorrel
