/*
 * Reads how many threads to use and which part of the inputs to take, and turns that part into a
 * half-open range of indices. The range is only meaningful after read has succeeded or with the
 * default of one part.
 */
#include "tools/cli/spread.h"

#include <cstdio>
#include <string>

#include "util/runinorder.h"

namespace quorrel {

namespace {

// More threads than this only cost memory: each holds the tables of one instance.
constexpr int maxjobs = 1024;

} // namespace

const char *const spreadhelp =
    "  --jobs N             solve on N threads, 1..1024 (all cores); the rows stay in\n"
    "                       input order\n"
    "  --shard K/N          take only the K-th of N contiguous parts of the files, for\n"
    "                       runs on several machines; only part 1 writes the header,\n"
    "                       so the csv or table outputs of parts 1..N, concatenated in\n"
    "                       that order, are the output of one run (times aside); a json\n"
    "                       part is an array of its own\n";

const char *const sweepspreadhelp =
    "  --jobs N             solve on N threads, 1..1024 (all cores); the rows stay in\n"
    "                       the order of the points\n"
    "  --shard K/N          take only the K-th of N contiguous parts of the points (rate\n"
    "                       by rate, each deadline by deadline), for runs on several\n"
    "                       machines; only part 1 writes the csv header, so the csv\n"
    "                       outputs of parts 1..N, concatenated in that order, are the\n"
    "                       output of one sweep; a json part is an array of its own\n";

bool spread::read(options &o) {
  jobs = fitaddressspace(usablecores());
  // The default obeys the same limit as a given value, since integer leaves jobs alone when the
  // option is absent.
  if (jobs > maxjobs) jobs = maxjobs;
  if (!o.integer("jobs", jobs, 1, maxjobs)) return false;
  std::string text;
  if (!o.text("shard", text)) return false;
  if (text.empty()) return true;
  int k = 0, n = 0, used = 0;
  // The %n is not counted in the result, so 2 means both numbers were read; used must then cover
  // the whole text, which refuses "2/3x".
  if (std::sscanf(text.c_str(), "%d/%d%n", &k, &n, &used) != 2 ||
      used != static_cast<int>(text.size()) || n < 1 || n > 1000000 || k < 1 || k > n) {
    o.complain("--shard is K/N with 1 <= K <= N <= 1000000, not \"%s\"", text.c_str());
    return false;
  }
  part = k;
  parts = n;
  return true;
}

std::size_t spread::from(std::size_t count) const {
  // Multiplying before dividing spreads the remainder: 10 inputs in 3 parts give 0..3, 3..6 and
  // 6..10. With fewer inputs than parts, some parts are empty.
  return count * static_cast<std::size_t>(part - 1) / static_cast<std::size_t>(parts);
}

std::size_t spread::to(std::size_t count) const {
  // The same formula one part on, so each part ends where the next begins, and the last ends at
  // count.
  return count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
}

} // namespace quorrel
