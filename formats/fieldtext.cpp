#include "formats/fieldtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorrel {

std::string csvfield(const std::string &s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string jsonstring(const std::string &s) {
  std::string q = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      q += esc;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string numbertext(double x) {
  // Plain decimals where they stay short (1000000, not 1e+06; 0.0002, not
  // 2e-04), the exponent form only for the very large and the very small.
  char buf[400];
  double a = std::fabs(x);
  auto r = a == 0.0 || (a >= 1e-5 && a < 1e16)
               ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed)
               : std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

} // namespace quorrel
