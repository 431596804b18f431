#include "instance/numberreader.h"

#include <climits>
#include <filesystem>

bool numberreader::openfile(const char *name) {
  close();
  line = 1;
  failed = false;
  // A folder, a FIFO or a device is no instance file: opening a FIFO would wait
  // for a writer. It reads as a file that cannot be read.
  std::error_code e;
  std::filesystem::file_status status = std::filesystem::status(name, e);
  if (!e && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    failed = true;
    return true;
  }
  file = std::fopen(name, "r");
  return file != nullptr;
}

void numberreader::openmemory(const char *data, std::size_t size) {
  close();
  mem = data;
  memsize = size;
  rewind();
}

bool numberreader::rewind() {
  line = 1;
  failed = false;
  if (mem != nullptr) {
    pos = 0;
    len = memsize;
    return true;
  }
  pos = len = 0;
  return file != nullptr && std::fseek(file, 0, SEEK_SET) == 0;
}

void numberreader::close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  mem = nullptr;
  memsize = pos = len = 0;
}

bool numberreader::fill() {
  if (mem != nullptr || file == nullptr || failed) return false;
  len = std::fread(buf, 1, sizeof buf, file);
  pos = 0;
  if (len == 0 && std::ferror(file)) failed = true;
  return len > 0;
}

int numberreader::peek() {
  if (pos == len && !fill()) return -1;
  return static_cast<unsigned char>(mem != nullptr ? mem[pos] : buf[pos]);
}

static bool blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

numberreader::result numberreader::next(int &value) {
  int c = peek();
  const int numberline = line;
  while (c >= 0 && blank(c)) {
    if (c == '\n') ++line;
    ++pos;
    c = peek();
  }
  if (c < 0) {
    line = numberline; // the end comes after the last number, not on the line below it
    return failed ? unreadable : endoffile;
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++pos;
    c = peek();
  }
  if (c < '0' || c > '9') return notanumber;
  long long v = 0;
  bool big = false;
  while (c >= '0' && c <= '9') {
    if (!big) {
      v = v * 10 + (c - '0');
      if (v > static_cast<long long>(INT_MAX) + 1) big = true;
    }
    ++pos;
    c = peek();
  }
  if (negative) v = -v;
  if (big || v > INT_MAX || v < INT_MIN) return outofrange;
  value = static_cast<int>(v);
  return ok;
}

const char *explain(numberreader::result r) {
  switch (r) {
  case numberreader::ok: return "no fault";
  case numberreader::notanumber: return "a whole number is expected";
  case numberreader::endoffile: return "the file ends before the last record";
  case numberreader::outofrange: return "the number lies outside the 32-bit range";
  case numberreader::unreadable: return "the file cannot be read";
  }
  return "unknown fault";
}
