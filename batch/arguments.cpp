/*
 * Settles the command line before main asks its questions or opens the run's files. A lone --help
 * or --version is printed through the checked standard output and ends in finished(), where a
 * failed write becomes status 1; other arguments are named on standard error with status 2.
 * Control returns to main only when there was no argument.
 */
#include "batch/arguments.h"

#include "util/safeoutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorrel {

namespace {

// The limits quoted here are copies: 0 to 100, for one, is enforced in readparameters, so a change
// there needs one here. The doubled backslashes print as single ones, which leaves \n for the
// shell's printf.
const char *const helptext =
    "usage: quorrel [--help | --version]\n"
    "\n"
    "Solves the instance files D<n>.gpr of the working directory for the largest\n"
    "net present value. Without arguments it asks five questions: the number of the\n"
    "first and of the last instance (not before the first), the percentage of\n"
    "negative cash flows (0 to 100), the deadline (time units above the earliest\n"
    "project end) and the interest rate.\n"
    "The answers may come from a pipe or a file, one after another:\n"
    "\n"
    "  printf '1\\n20\\n50\\n10\\n0.01\\n' | quorrel\n"
    "\n"
    "Every run writes output.txt (one record per instance, then the average and\n"
    "the standard deviation of the solve times) and info.out (the run parameters\n"
    "and the cash flows drawn) anew in the working directory; a run that finds no\n"
    "instance file of its range leaves both as they were. Instances of more than\n"
    "1000 activities are left to quorrel-tool solve.\n"
    "\n"
    "The instances are solved side by side on as many threads as the environment\n"
    "variable QUORREL_THREADS says (1 to 1024), by default one per core that this\n"
    "process may use; every output is the same for any number, the times aside.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit status: 0 after a complete run; 1 when output.txt or info.out cannot be\n"
    "written, or when no instance file of the range can be read; 2 for a wrong\n"
    "argument or QUORREL_THREADS, or for an answer that is not taken when the\n"
    "answers do not come from a terminal (at a terminal the question is asked\n"
    "again).\n";

// Ends the program once the text asked for is out: 0, or 1 with the reason
// when standard output cannot take it.
[[noreturn]] void finished() {
  checkedstream &out = standardoutput();
  // The prints before this are not checked one by one; close() gives the verdict for the whole
  // text.
  if (!out.close()) {
    std::fprintf(stderr, "quorrel: standard output: %s\n", std::strerror(out.error));
    std::exit(1);
  }
  std::exit(0);
}

} // namespace

void readarguments(int argc, char **argv) {
  // Past this point argv[1] is there to be compared.
  if (argc < 2) return;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    standardoutput().print("%s", helptext);
    finished();
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    standardoutput().print("quorrel %s\n", QUORREL_VERSION);
    finished();
  }
  // With --help or --version first, the argument after it is the one too many.
  bool known = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
  // A known first argument gets here only when argc is at least 3, so argv[2] exists: "--help x"
  // and "x --help" both name x.
  std::fprintf(stderr,
               "quorrel: unknown argument \"%s\": the program takes --help or --version, "
               "and asks its questions when it has none\n",
               argv[known ? 2 : 1]);
  std::exit(2);
}

} // namespace quorrel
