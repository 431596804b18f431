/*
 * Builds one sentence for each value that both the file and the command line give, such as
 * "--deadline 40 holds over the file's deadline 35". The options are passed as text, and an empty
 * text stands for an option not given.
 */
#include "tools/cli/overrides.h"

#include "formats/fieldtext.h"

namespace quorrel {

std::vector<std::string> overrides(const projectinfo &info, const std::string &deadline,
                                   const std::string &interest) {
  std::vector<std::string> lines;
  if (info.hasdeadline && !deadline.empty())
    lines.push_back(deadline + " holds over the file's deadline " + std::to_string(info.deadline));
  if (info.hasinterest && !interest.empty())
    lines.push_back(interest + " holds over the file's interest " + numbertext(info.interest));
  return lines;
}

std::vector<std::string> overrides(const projectinfo &info, const toolparams &t) {
  // When both deadline flags are set, the fixed deadline is the one named.
  return overrides(info,
                   t.fixeddeadline ? "--deadline " + std::to_string(t.deadline)
                   : t.fixedoffset ? "--deadline-offset " + std::to_string(t.offset)
                                   : std::string(),
                   t.fixedinterest ? "--interest " + numbertext(t.interest) : std::string());
}

} // namespace quorrel
