#include "batch/dialogue.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quorrel {

namespace {

// The largest deadline offset accepted: beyond it the deadline or a shifted
// start could leave the 32-bit range.
constexpr long maxoffset = 1000000;

// Whether the terminating blank of the last answer ended its line.
bool lineended = true;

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
  lineended = c == EOF || c == '\n';
  text[toolong ? 0 : used] = 0;
  return true;
}

[[noreturn]] void badanswer(const char *question, const char *why) {
  std::fflush(stdout);
  std::fprintf(stderr, "\nquorrel: \"%s\": %s\n", question, why);
  std::exit(2);
}

// Prints the prompt and reads the answer; the end of input ends the program.
void ask(const char *prompt, const char *question, char *text, std::size_t size) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  if (!readanswer(text, size)) badanswer(question, "the input ended before this answer");
}

// An answer that is not taken. At a terminal the user sees why and is asked
// again, with the rest of the mistyped line dropped; answers from a pipe or a
// file cannot be mended, so the run ends before any file is written.
void refuse(const char *question, const char *why) {
  if (isatty(STDIN_FILENO) == 0) badanswer(question, why);
  std::fflush(stdout);
  std::fprintf(stderr, "quorrel: \"%s\": %s; please answer again\n", question, why);
  for (int c = 0; !lineended && c != '\n' && c != EOF;) c = std::getchar();
  lineended = true;
}

int askint(const char *prompt, const char *question, long lo, long hi) {
  for (;;) {
    char text[256];
    ask(prompt, question, text, sizeof text);
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0) {
      refuse(question, "a whole number is expected");
    } else if (errno == ERANGE || v < lo || v > hi) {
      char why[96];
      std::snprintf(why, sizeof why, "the answer must lie from %ld to %ld", lo, hi);
      refuse(question, why);
    } else {
      return static_cast<int>(v);
    }
  }
}

// Digits with an optional sign, decimal point and exponent: what strtod reads
// beyond that (hexadecimal, "inf", "nan") is no answer to a question.
bool decimal(const char *s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (*s == '+' || *s == '-') ++s;
  int digits = 0;
  for (; digit(*s); ++s) ++digits;
  if (*s == '.')
    for (++s; digit(*s); ++s) ++digits;
  if (digits == 0) return false;
  if (*s == 'e' || *s == 'E') {
    ++s;
    if (*s == '+' || *s == '-') ++s;
    if (!digit(*s)) return false;
    while (digit(*s)) ++s;
  }
  return *s == 0;
}

double askdouble(const char *prompt, const char *question) {
  for (;;) {
    char text[256];
    ask(prompt, question, text, sizeof text);
    double v = std::strtod(text, nullptr);
    if (decimal(text) && std::isfinite(v)) return v;
    refuse(question, "a finite decimal number is expected");
  }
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
  // Both files must be writable before either is emptied, so that a run that
  // cannot write its listing leaves the results of the earlier run alone.
  // Opening for appending finds that out without changing a byte.
  for (const char *name : {static_cast<const char *>(r.outname), "info.out"}) {
    std::FILE *f = std::fopen(name, "a");
    if (f == nullptr || std::fclose(f) != 0) fileerror(name);
  }
  std::FILE *f = std::fopen(r.outname, "w");
  if (f == nullptr || std::fclose(f) != 0) fileerror(r.outname);
  r.infofile = std::fopen("info.out", "w");
  if (r.infofile == nullptr) fileerror("info.out");
  r.sumtime = 0.0f;
  r.sumsq = 0.0;
  r.nrsolved = 0;
}

} // namespace quorrel
