#include <cstdio>

#include "tools/tool.h"

int solvecommand(int, char **) {
  std::fprintf(stderr, "quorrel-tool: solve is not built yet\n");
  return 2;
}
