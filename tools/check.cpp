/*
 * Prints one line on standard error and returns 2, whatever the arguments.
 */
#include <cstdio>

#include "tools/tool.h"

int checkcommand(int, char **) {
  std::fprintf(stderr, "quorrel-tool: check is not built yet\n");
  return 2;
}
