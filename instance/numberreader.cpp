/*
 * Fills the text that next() scans and sets the scan position. Each path that replaces or clears
 * the text ends in rewind(), because cur and mark point into its buffer.
 */
#include "instance/numberreader.h"

#include <algorithm>

#include "instance/loadfile.h"

namespace quorrel {

bool numberreader::openfile(const char *name) {
  loaded l = loadfile(name, text);
  if (l == loaded::cannotopen) {
    close();
    return false;
  }
  // An unreadable file still counts as opened; next() returns unreadable instead of endoffile once
  // the text runs out.
  failed = l == loaded::unreadable;
  rewind();
  return true;
}

void numberreader::openmemory(const char *data, std::size_t size) {
  text.assign(data, size);
  failed = false;
  rewind();
}

void numberreader::rewind() { cur = mark = text.data() + textstart(text); }

void numberreader::close() {
  text.clear();
  failed = false;
  rewind();
}

int numberreader::line() const { return 1 + static_cast<int>(std::count(text.data(), mark, '\n')); }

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

} // namespace quorrel
