// Numbers and texts as fields of the csv and JSON documents that the tool
// and the library write.
#pragma once

#include <cstddef>
#include <string>

namespace quorrel {

// The shortest text that reads back as the same double: "239" for 239.0,
// "0.0002", "1000000"; with an exponent only below 1e-5 or from 1e16 on.
std::string numbertext(double x);

// `s` as valid UTF-8: every byte that begins no well-formed character (a
// Latin-1 or UTF-16 text, a name cut in the middle of a character) becomes
// U+FFFD, so that a document that quotes a file's text stays readable.
std::string validutf8(const std::string &s);

// The length in bytes of the well-formed UTF-8 character at s[at], its code
// point in `cp`; 0 when none begins there.
std::size_t utf8char(const std::string &s, std::size_t at, unsigned &cp);

// A csv field, quoted when it holds a comma, a quote or a line break, its
// text made valid UTF-8 first.
std::string csvfield(const std::string &s);

// A JSON string, quoted and escaped, its text made valid UTF-8 first.
std::string jsonstring(const std::string &s);

} // namespace quorrel
