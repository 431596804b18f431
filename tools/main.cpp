// quorrel-tool: generate, convert, solve, check and sweep instances.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/commands/tool.h"
#include "util/safeoutput.h"

using namespace quorrel;

namespace {

void usage(std::FILE *to) {
  std::fprintf(to, "usage: quorrel-tool <command> [options]\n"
                   "\n"
                   "commands:\n"
                   "  generate   write random instance files D<n>.gpr\n"
                   "  convert    turn benchmark files into D<n>.gpr files, or into project files\n"
                   "  solve      solve instance files and show the schedules\n"
                   "  check      report on instance files without solving them\n"
                   "  sweep      solve one instance over a range of deadlines and rates\n"
                   "\n"
                   "quorrel-tool <command> --help (or -h) shows the options of a command;\n"
                   "quorrel-tool --version shows the version. An option's value follows it\n"
                   "as the next word or after \"=\": --jobs 4 or --jobs=4.\n");
}

int command(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("quorrel-tool %s\n", QUORREL_VERSION);
    return 0;
  }
  const char *command = argv[1];
  // The tables are sized from the files, so memory is the only limit; a
  // network beyond it ends the command with a message.
  try {
    if (std::strcmp(command, "generate") == 0) return generatecommand(argc - 2, argv + 2);
    if (std::strcmp(command, "convert") == 0) return convertcommand(argc - 2, argv + 2);
    if (std::strcmp(command, "solve") == 0) return solvecommand(argc - 2, argv + 2);
    if (std::strcmp(command, "check") == 0) return checkcommand(argc - 2, argv + 2);
    if (std::strcmp(command, "sweep") == 0) return sweepcommand(argc - 2, argv + 2);
  } catch (const std::bad_alloc &) {
    std::fflush(stdout);
    std::fprintf(stderr, "quorrel-tool: not enough memory for the tables of this network\n");
    return 1;
  }
  std::fprintf(stderr, "quorrel-tool: unknown command \"%s\"\n", command);
  usage(stderr);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  // Before any file is opened: a closed descriptor 1 would otherwise be taken
  // by the first chart or file written, and the rows would land in it.
  if (!openstandardfiles()) return 1;
  // A pipe that is gone fails the write, which is reported, instead of
  // killing the command with its files half written.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit fails the write in the same way.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = command(argc, argv);
  checkedstream &out = standardoutput();
  if (!out.close()) {
    std::fprintf(stderr, "quorrel-tool: standard output: %s\n", std::strerror(out.error));
    if (status == 0) status = 1;
  }
  return status;
}
