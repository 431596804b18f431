// Cash flows. The files carry none: every activity gets a random whole-number
// cash flow when its instance is read, from a generator that the program
// carries itself, so that a run gives the same cash flows on every system.
#pragma once

#include <cstdint>
#include <cstdio>

#include "instance/project.h"

namespace quorrel {

// The linear congruential recurrence: state = state * 214013 + 2531011 mod 2^32,
// each draw bits 16..30 of the new state (0..32767). Seed 0 draws 38 first.
struct cashrng {
  std::uint32_t state = 0;
  void seed(std::uint32_t s) { state = s; }
  int draw() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
  }
};

// Draws cf[i] (1..500, negated with probability pctneg percent; 0 for both
// dummies, which still use their two draws) and, when `listing` is open,
// writes the entry "(i/cf) " into it.
void drawcashflow(project &p, cashrng &g, int i, int pctneg, std::FILE *listing);

} // namespace quorrel
