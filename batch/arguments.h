// The command line of the program: the dialogue takes no arguments, so only
// --help and --version are known.
#pragma once

namespace quorrel {

// Prints the help or the version and ends the program with status 0, or names
// a wrong argument and ends it with status 2; returns only without arguments.
void readarguments(int argc, char **argv);

} // namespace quorrel
