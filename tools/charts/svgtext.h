// Writing SVG as text: the document's opening, formatted appends, escaped
// text, round steps for the ticks of an axis, and the finished document to
// its file.
#pragma once

#include <string>

namespace quorrel {

// Starts the document in `svg`: the XML declaration and the opening <svg>
// element of that size, in the charts' font.
void svgopen(std::string &svg, double width, double height);

// Appends the formatted text to `svg`.
void svgadd(std::string &svg, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// `s` as XML text: valid UTF-8, the five characters that XML reserves
// written as entities, and the characters that XML 1.0 does not allow left out.
std::string svgescaped(const std::string &s);

// The smallest of ..., 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, ... that is at least x (x > 0).
double roundstep(double x);

// Writes the document to `path`, whole or not at all (replacefile); false
// (with errno) when that fails, and `path` is then as it was.
bool writesvg(const char *path, const std::string &svg);

} // namespace quorrel
