/*
 * Reads no arguments: it prints to standard error and returns 2.
 */
#include <cstdio>

#include "tools/tool.h"

int convertcommand(int, char **) {
  std::fprintf(stderr, "quorrel-tool: convert is not built yet\n");
  return 2;
}
