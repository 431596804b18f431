/*
 * A caught signal only leaves its number in one flag, which stoppedby reads; catchstops notes
 * which signals it took over, so that releasestops resets just those.
 */
#include "batch/stops.h"

#include <csignal>

namespace quorrel {

namespace {

volatile std::sig_atomic_t stop = 0;
bool caught[3] = {};
constexpr int stops[3] = {SIGINT, SIGTERM, SIGHUP};

void onstop(int signal) { stop = signal; }

} // namespace

void ignorepipesignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void catchstops() {
  for (int k = 0; k < 3; ++k) {
    struct sigaction old {};
    // A signal inherited as ignored keeps that action, and its caught entry stays false, so
    // releasestops leaves it alone too.
    if (sigaction(stops[k], nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction a {};
    a.sa_handler = onstop;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    caught[k] = sigaction(stops[k], &a, nullptr) == 0;
  }
}

void releasestops() {
  for (int k = 0; k < 3; ++k)
    if (caught[k]) std::signal(stops[k], SIG_DFL);
}

int stoppedby() { return stop; }

const char *signalname(int signal) {
  switch (signal) {
  case SIGINT: return "SIGINT";
  case SIGTERM: return "SIGTERM";
  case SIGHUP: return "SIGHUP";
  default: return "a signal";
  }
}

} // namespace quorrel
