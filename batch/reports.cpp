/*
 * Formats the outcome of each instance and sums up the solve times at the end. The per-instance
 * reports write to the streams of the run they are given, which for a worker are texts in memory;
 * addtime then feeds the main run as each solved instance is written out. Once the batch is
 * complete, reportstatistics turns those sums into the closing lines.
 */
#include "batch/reports.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorrel {

void addtime(run &r, float cputime) {
  r.sumtime += cputime;
  // Widened before multiplying, so the square is not rounded to float.
  r.sumsq += static_cast<double>(cputime) * static_cast<double>(cputime);
  ++r.nrsolved;
}

void reportsolution(run &r, const searchstate &s) {
  std::fprintf(r.console, "   optimal  %8.2lf %10.3f", s.npv, static_cast<double>(r.cputime));
  std::fprintf(r.outfile, "\n%5d %5d %8.2lf %11.4f", r.prob, s.nriter, s.npv,
               static_cast<double>(r.cputime));
}

void reporterror(run &r, failure kind) {
  const failuretext &t = describe(kind);
  std::fprintf(r.console, "\t\t\t\t\t %s", t.word);
  std::fprintf(r.outfile, "\n%5d    %s", r.prob, t.record);
}

void computestatistics(run &r) {
  const int n = r.nrsolved;
  r.avgtime = n > 0 ? r.sumtime / static_cast<float>(n) : 0.0f;
  r.stddev = 0.0;
  // Sample deviation from the sums alone: times 1, 2 and 3 give sumtime 6 and sumsq 14, so 3*14 -
  // 36 = 6 over 3*2 = 6, a deviation of 1.
  if (n >= 2) {
    // n(n-1) in 64 bits: the same value wherever 32 bits hold it, no overflow beyond.
    double denominator = static_cast<double>(static_cast<long long>(n) * (n - 1));
    double s1 = r.sumtime;
    double numerator = n * r.sumsq - s1 * s1;
    // With nearly equal times rounding can push the numerator below zero, where sqrt would give
    // NaN.
    if (numerator > 0.0) r.stddev = std::sqrt(numerator / denominator);
  }
}

void reportstatistics(run &r) {
  computestatistics(r);
  const char *format =
      "\n\n Average computation time (seconds)    : %8.3f  (standard deviation : %8.3f)";
  r.screen.print(format, static_cast<double>(r.avgtime), r.stddev);
  checkedstream out{std::fopen(r.outname, "a")};
  if (out.f == nullptr) fileerror(r.outname);
  out.print(format, static_cast<double>(r.avgtime), r.stddev);
  if (!out.close()) fileerror(r.outname, out.error);
}

void reportnoneread(const run &r, bool untouched) {
  std::error_code e;
  // With an error code current_path does not throw; on failure the folder is just empty in the
  // message.
  const std::string folder = std::filesystem::current_path(e).string();
  std::fflush(stdout);
  const char *files = untouched ? "; output.txt and info.out are left as they were" : "";
  if (r.firstprob == r.lastprob)
    std::fprintf(stderr, "\nquorrel: %s%d.gpr cannot be read in %s%s\n", r.basename, r.firstprob,
                 folder.c_str(), files);
  else
    std::fprintf(stderr, "\nquorrel: not one of %s%d.gpr to %s%d.gpr can be read in %s%s\n",
                 r.basename, r.firstprob, r.basename, r.lastprob, folder.c_str(), files);
}

} // namespace quorrel
