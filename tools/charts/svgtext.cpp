/*
 * Builds an SVG document as text in a string that the caller owns. The opening comes first and
 * every formatted piece is appended through one printf-style function, while escaping returns a
 * new string to pass as an argument. Nothing reaches the disk until the finished text is written.
 */
#include "tools/charts/svgtext.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "formats/fieldtext.h"
#include "util/safeoutput.h"

namespace quorrel {

void svgadd(std::string &svg, const char *fmt, ...) {
  // The arguments are read twice, to measure and then to write, and vsnprintf uses up a va_list,
  // hence the copy.
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n > 0) {
    std::size_t at = svg.size();
    // One byte extra for the terminating null that vsnprintf writes; the second resize drops it.
    svg.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&svg[at], static_cast<std::size_t>(n) + 1, fmt, again);
    svg.resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

void svgopen(std::string &svg, double width, double height) {
  svgadd(svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svgadd(svg,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
         "viewBox=\"0 0 %.0f %.0f\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n",
         width, height, width, height);
}

std::string svgescaped(const std::string &text) {
  const std::string s = validutf8(text);
  std::string e;
  for (std::size_t at = 0; at < s.size();) {
    unsigned cp = 0;
    const std::size_t n = utf8char(s, at, cp);
    // What XML 1.0 has no place for (the control characters but tab, line
    // feed and carriage return, U+FFFE and U+FFFF) is left out.
    const bool allowed = cp >= 0x20 ? cp != 0xFFFE && cp != 0xFFFF
                                    : cp == 0x9 || cp == 0xA || cp == 0xD;
    switch (cp) {
    case '&': e += "&amp;"; break;
    case '<': e += "&lt;"; break;
    case '>': e += "&gt;"; break;
    case '"': e += "&quot;"; break;
    case '\'': e += "&apos;"; break;
    default:
      if (allowed) e.append(s, at, n);
    }
    at += n;
  }
  return e;
}

double roundstep(double x) {
  double decade = std::pow(10.0, std::floor(std::log10(x)));
  // The tolerance keeps a rounding error just above a step from forcing the next one. For x = 37
  // the decade is 10: 10 and 20 are too small, so 50 is returned.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (decade * m >= x * (1 - 1e-12)) return decade * m;
  return decade * 10;
}

bool writesvg(const char *path, const std::string &svg) { return replacefile(path, svg); }

} // namespace quorrel
