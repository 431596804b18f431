#include "tools/charts/svgtext.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace quorrel {

void svgadd(std::string &svg, const char *fmt, ...) {
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n > 0) {
    std::size_t at = svg.size();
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

std::string svgescaped(const std::string &s) {
  std::string e;
  for (char c : s) switch (c) {
    case '&': e += "&amp;"; break;
    case '<': e += "&lt;"; break;
    case '>': e += "&gt;"; break;
    case '"': e += "&quot;"; break;
    case '\'': e += "&apos;"; break;
    default: e += c;
    }
  return e;
}

double roundstep(double x) {
  double decade = std::pow(10.0, std::floor(std::log10(x)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (decade * m >= x * (1 - 1e-12)) return decade * m;
  return decade * 10;
}

bool writesvg(const char *path, const std::string &svg) {
  std::FILE *f = std::fopen(path, "w");
  if (f == nullptr) return false;
  bool ok = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace quorrel
