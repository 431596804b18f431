#include "batch/dialogue.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The largest deadline offset accepted: beyond it the deadline or a shifted
// start could leave the 32-bit range.
constexpr long maxoffset = 1000000;

// Reads one whitespace-separated answer into `text`; false at the end of input.
// An answer too long for any number comes back empty, which no number parses.
bool readanswer(char *text, std::size_t size) {
  auto blank = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  int c = std::getchar();
  while (c != EOF && blank(c)) c = std::getchar();
  if (c == EOF) return false;
  std::size_t used = 0;
  bool toolong = false;
  for (; c != EOF && !blank(c); c = std::getchar()) {
    if (used + 1 < size) text[used++] = static_cast<char>(c);
    else toolong = true;
  }
  text[toolong ? 0 : used] = 0;
  return true;
}

[[noreturn]] void badanswer(const char *question, const char *why) {
  std::fflush(stdout);
  std::fprintf(stderr, "\nquorrel: \"%s\": %s\n", question, why);
  std::exit(2);
}

int askint(const char *prompt, const char *question, long lo, long hi) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  char text[256];
  if (!readanswer(text, sizeof text)) badanswer(question, "the input ended before this answer");
  char *end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0) badanswer(question, "a whole number is expected");
  if (errno == ERANGE || v < lo || v > hi) {
    char why[96];
    std::snprintf(why, sizeof why, "the answer must lie from %ld to %ld", lo, hi);
    badanswer(question, why);
  }
  return static_cast<int>(v);
}

double askdouble(const char *prompt, const char *question) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  char text[256];
  if (!readanswer(text, sizeof text)) badanswer(question, "the input ended before this answer");
  char *end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != 0 || !std::isfinite(v))
    badanswer(question, "a finite decimal number is expected");
  return v;
}

} // namespace

void readparameters(run &r) {
  std::printf("\n Quorrel\n");
  std::printf(" ======================================================================="
              "================\n\n");
  std::strcpy(r.basename, "D");
  r.firstprob = askint("\n Number of first problem : ", "Number of first problem", INT_MIN,
                       INT_MAX);
  r.lastprob = askint("\n Number of last problem : ", "Number of last problem", INT_MIN, INT_MAX);
  r.pctneg = askint("\n Percentage negative cash flows (e.g. 50) : ",
                    "Percentage negative cash flows", INT_MIN, INT_MAX);
  r.dlextra = askint("\n Deadline (expressed as number of time units above critical path ) : ",
                     "Deadline", -maxoffset, maxoffset);
  r.interest = askdouble("\n Interest rate (e.g. 0.01) : ", "Interest rate");
  std::printf("\n\n filename  solution     npv     CPU time (sec)     error\n");
}

void initoutput(run &r) {
  std::strcpy(r.outname, "output");
  std::strcat(r.outname, ".txt");
  std::FILE *f = std::fopen(r.outname, "w");
  if (f == nullptr || std::fclose(f) != 0) fileerror(r.outname);
  r.sumtime = 0.0f;
  r.sumsq = 0.0;
  r.nrsolved = 0;
}
