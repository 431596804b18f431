#include "instance/readbenchmark.h"

bool readsch(project &, const char *, diagnosis &d) {
  d.set(badfile, "the .sch reader is not built yet");
  return false;
}

bool readsm(project &, const char *, diagnosis &d) {
  d.set(badfile, "the .sm reader is not built yet");
  return false;
}

int peekactivities(const char *) { return -1; }
