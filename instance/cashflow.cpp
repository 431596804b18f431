#include "instance/cashflow.h"

void drawcashflow(project &p, cashrng &g, int i, int pctneg, std::FILE *listing) {
  int value = g.draw() % 500 + 1;
  if (g.draw() % 100 < pctneg) value = -value;
  if (i == 0 || i == p.nract - 1) value = 0;
  p.cf[i] = value;
  if (listing != nullptr) std::fprintf(listing, "(%d/%d) ", i, value);
}
