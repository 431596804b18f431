// Numbers and texts as fields of the csv and JSON documents that the tool
// and the library write.
#pragma once

#include <string>

namespace quorrel {

// The shortest text that reads back as the same double: "239" for 239.0,
// "0.0002", "1000000"; with an exponent only below 1e-5 or from 1e16 on.
std::string numbertext(double x);

// A csv field, quoted when it holds a comma, a quote or a line break.
std::string csvfield(const std::string &s);

// A JSON string, quoted and escaped.
std::string jsonstring(const std::string &s);

} // namespace quorrel
