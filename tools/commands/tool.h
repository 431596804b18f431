// quorrel-tool: one function per subcommand, each given the arguments after
// the subcommand's name and returning the exit status.
#pragma once

namespace quorrel {

int generatecommand(int argc, char **argv);
int convertcommand(int argc, char **argv);
int solvecommand(int argc, char **argv);
int checkcommand(int argc, char **argv);
int sweepcommand(int argc, char **argv);

} // namespace quorrel
