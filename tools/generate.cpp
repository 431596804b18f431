/*
 * Takes no input: it prints to standard error and returns 2.
 */
#include <cstdio>

#include "tools/tool.h"

int generatecommand(int, char **) {
  std::fprintf(stderr, "quorrel-tool: generate is not built yet\n");
  return 2;
}
