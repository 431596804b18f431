/*
 * Builds the whole instance file in memory as space-separated decimal numbers, then hands it to
 * replacefile in one piece, so nothing is written until the text is complete.
 */
#include "formats/writegpr.h"

#include "util/safeoutput.h"

#include <cstdio>
#include <string>

namespace quorrel {

namespace {

void put(std::string &out, int v) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", v);
  // The space goes before a number unless it opens a line, so no line starts or ends with one.
  if (!out.empty() && out.back() != '\n') out += ' ';
  out.append(buf, static_cast<std::size_t>(n));
}

} // namespace

std::string gprtext(const gprinstance &g) {
  std::string out;
  put(out, static_cast<int>(g.act.size()));
  put(out, static_cast<int>(g.res.size()));
  for (int v : g.res) put(out, v);
  out += '\n';
  for (const gpractivity &a : g.act) {
    put(out, a.dur);
    for (int v : a.res) put(out, v);
    put(out, static_cast<int>(a.rel.size()));
    for (const gprrelation &r : a.rel) {
      put(out, r.succ + 1);
      put(out, number(r.kind));
      put(out, number(r.type));
      put(out, r.value);
    }
    out += '\n';
  }
  return out;
}

bool writegpr(const char *path, const gprinstance &g) { return replacefile(path, gprtext(g)); }

} // namespace quorrel
