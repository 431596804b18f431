// The clock-dependent figures of a run's console text and output.txt, replaced
// by fixed text of the same width, so that two runs can be compared byte for
// byte: the console's solve time, the results record's solve time and the two
// figures of the statistics record.
#pragma once

#include <regex>
#include <string>

// Replaces the clock-dependent figures by fixed text of the same width. A line
// that does not follow its format is left alone, so the comparison shows it.
inline std::string mask(const std::string &text) {
  static const std::regex console(R"(^( +\S+   optimal  +-?\d+\.\d\d) +\d+\.\d{3}$)");
  static const std::regex record(R"(^( *-?\d+ +\d+ +-?\d+\.\d\d) +\d+\.\d{4}$)");
  static const std::regex statistics(
      R"(^( Average computation time \(seconds\)    : ) +\d+\.\d{3}(  \(standard deviation : ) +\d+\.\d{3}\)$)");
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? end : end - from);
    line = std::regex_replace(line, console, "$1      #.###");
    line = std::regex_replace(line, record, "$1      #.####");
    line = std::regex_replace(line, statistics, "$1   #.###$2   #.###)");
    out += line;
    if (end == std::string::npos) return out;
    out += '\n';
    from = end + 1;
  }
}
