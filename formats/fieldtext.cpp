/*
 * Turns numbers and raw text into fields for csv and JSON output. Both text writers first pass
 * their input through the UTF-8 repair, which walks it with the one-character decoder, so they
 * quote and escape only well-formed text. Their byte-by-byte loops can then look for ASCII
 * characters alone, since no byte of a multibyte character is below 0x80.
 */
#include "formats/fieldtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorrel {

std::string csvfield(const std::string &text) {
  const std::string s = validutf8(text);
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::size_t utf8char(const std::string &s, std::size_t at, unsigned &cp) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n = 0;
  // The smallest code point that needs `n` bytes; a smaller result is an overlong form. E2 82 AC
  // gives 0x2, 0x82, then 0x20AC, above 0x800, so 3 is returned.
  unsigned least = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1Fu, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0Fu, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07u, least = 0x10000;
  else return 0;
  if (at + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[at + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (d & 0x3Fu);
  }
  // Overlong forms, surrogates and beyond U+10FFFF are no characters.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string validutf8(const std::string &s) {
  std::string v;
  v.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    unsigned cp = 0;
    const std::size_t n = utf8char(s, at, cp);
    if (n == 0) {
      v += "\xEF\xBF\xBD";
      // Skips one byte only, so a valid character after a broken one survives: E2 82 41 becomes
      // two U+FFFD and "A".
      ++at;
    } else {
      v.append(s, at, n);
      at += n;
    }
  }
  return v;
}

std::string jsonstring(const std::string &text) {
  const std::string s = validutf8(text);
  std::string q = "\"";
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative and wrongly pass the `< 0x20`
    // test.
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
  // to_chars writes no terminating null, so the end comes from `r.ptr`.
  return std::string(buf, r.ptr);
}

} // namespace quorrel
