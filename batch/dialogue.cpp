#include "batch/dialogue.h"

#include <fcntl.h>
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
void ask(checkedstream &screen, const char *prompt, const char *question, char *text,
         std::size_t size) {
  screen.print("%s", prompt);
  screen.flush();
  if (!readanswer(text, size)) badanswer(question, "the input ended before this answer");
}

// An answer that is not taken. At a terminal the user sees why and is asked
// again, with the rest of the mistyped line dropped; answers from a pipe or a
// file cannot be mended, so the run ends before any file is written.
void refuse(checkedstream &screen, const char *question, const char *why) {
  if (isatty(STDIN_FILENO) == 0) badanswer(question, why);
  screen.flush();
  std::fprintf(stderr, "quorrel: \"%s\": %s; please answer again\n", question, why);
  for (int c = 0; !lineended && c != '\n' && c != EOF;) c = std::getchar();
  lineended = true;
}

int askint(checkedstream &screen, const char *prompt, const char *question, long lo, long hi) {
  for (;;) {
    char text[256];
    ask(screen, prompt, question, text, sizeof text);
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0) {
      refuse(screen, question, "a whole number is expected");
    } else if (errno == ERANGE || v < lo || v > hi) {
      char why[96];
      std::snprintf(why, sizeof why, "the answer must lie from %ld to %ld", lo, hi);
      refuse(screen, question, why);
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

double askdouble(checkedstream &screen, const char *prompt, const char *question) {
  for (;;) {
    char text[256];
    ask(screen, prompt, question, text, sizeof text);
    double v = std::strtod(text, nullptr);
    if (decimal(text) && std::isfinite(v)) return v;
    refuse(screen, question, "a finite decimal number is expected");
  }
}

// Two runs in one folder would write their records into the same files. The
// second is refused, and leaves both files alone, while the first holds a
// write lock on info.out, taken before either file is emptied and held until
// the program ends.
//
// The lock is fcntl's (POSIX record locks) rather than flock: a folder of a
// cluster is often on NFS, where fcntl locks are seen by every host and flock
// is not on every system; and F_GETLK names the process that holds it. The
// pitfall of fcntl locks, that closing any descriptor of the file drops the
// process's lock, does not arise: info.out is opened once, and that
// descriptor stays open for the whole run. Refusing rather than waiting, so
// that a script learns at once that its run did not happen. A file system
// without locks (ENOLCK) runs unlocked, as before.
void lockrun(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &whole) == 0) return;
  if (errno != EACCES && errno != EAGAIN) return;
  struct flock holder = whole;
  std::fflush(stdout);
  if (fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK && holder.l_pid > 0)
    std::fprintf(stderr,
                 "\nquorrel: another run (process %ld) is writing output.txt and info.out in "
                 "this folder; this run wrote nothing\n",
                 static_cast<long>(holder.l_pid));
  else
    std::fprintf(stderr, "\nquorrel: another run is writing output.txt and info.out in this "
                         "folder; this run wrote nothing\n");
  std::exit(1);
}

} // namespace

void readparameters(run &r) {
  r.screen.print("\n Quorrel\n");
  r.screen.print(" ======================================================================="
                 "================\n\n");
  std::strcpy(r.basename, "D");
  r.firstprob = askint(r.screen, "\n Number of first problem : ", "Number of first problem",
                       INT_MIN, INT_MAX);
  // An empty range would read nothing and look like a finished run.
  for (;;) {
    r.lastprob = askint(r.screen, "\n Number of last problem : ", "Number of last problem", INT_MIN,
                        INT_MAX);
    if (r.lastprob >= r.firstprob) break;
    char why[96];
    std::snprintf(why, sizeof why,
                  "the range is empty: the last problem comes before the first, %d", r.firstprob);
    refuse(r.screen, "Number of last problem", why);
  }
  // Outside 0..100 every instance would get the wrong mix of signs.
  r.pctneg = askint(r.screen, "\n Percentage negative cash flows (e.g. 50) : ",
                    "Percentage negative cash flows", 0, 100);
  r.dlextra = askint(r.screen,
                     "\n Deadline (expressed as number of time units above critical path ) : ",
                     "Deadline", -maxoffset, maxoffset);
  r.interest = askdouble(r.screen, "\n Interest rate (e.g. 0.01) : ", "Interest rate");
  r.screen.print("\n\n filename  solution     npv     CPU time (sec)     error\n");
}

void initoutput(run &r) {
  std::strcpy(r.outname, "output");
  std::strcat(r.outname, ".txt");
  // Both files must be writable before either is emptied, so that a run that
  // cannot write its listing leaves the results of the earlier run alone.
  // Opening for appending, and info.out without truncating it, finds that out
  // without changing a byte.
  std::FILE *f = std::fopen(r.outname, "a");
  if (f == nullptr || std::fclose(f) != 0) fileerror(r.outname);
  const int listing = open("info.out", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (listing < 0) fileerror("info.out");
  lockrun(listing);
  f = std::fopen(r.outname, "w");
  if (f == nullptr || std::fclose(f) != 0) fileerror(r.outname);
  if (ftruncate(listing, 0) != 0) fileerror("info.out");
  r.listing.f = fdopen(listing, "w");
  if (r.listing.f == nullptr) fileerror("info.out");
  r.infofile = r.listing.f;
  r.sumtime = 0.0f;
  r.sumsq = 0.0;
  r.nrsolved = 0;
}

} // namespace quorrel
