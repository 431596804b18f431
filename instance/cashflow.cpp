#include "instance/cashflow.h"

namespace quorrel {

namespace {

// The digits of v, as "%d" writes them, ending before `end`; returns their start.
char *digitsbefore(char *end, int v) {
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    *--end = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--end = '-';
  return end;
}

} // namespace

void drawcashflow(project &p, cashrng &g, int i, int pctneg, std::FILE *listing) {
  int value = g.draw() % 500 + 1;
  if (g.draw() % 100 < pctneg) value = -value;
  if (i == 0 || i == p.nract - 1) value = 0;
  p.cf[i] = value;
  if (listing == nullptr) return;
  // One entry per activity of every instance: written by hand, as "(%d/%d) "
  // would write it, since a formatted write costs more than the draw.
  char text[32];
  char *const end = text + sizeof text;
  char *at = end;
  *--at = ' ';
  *--at = ')';
  at = digitsbefore(at, value);
  *--at = '/';
  at = digitsbefore(at, i);
  *--at = '(';
  std::fwrite(at, 1, static_cast<std::size_t>(end - at), listing);
}

} // namespace quorrel
