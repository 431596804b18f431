// The final key read.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "batch/dialogue.h"

namespace quorrel {

void readkey() {
  std::fflush(stdout);
  termios saved;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcflush(STDIN_FILENO, TCIFLUSH); // the key must be pressed after the prompt
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
      // A key may send several bytes (an arrow sends an escape sequence): take
      // all that arrive with it, and let the restore drop what is still
      // pending, so that nothing of the key is left for the shell.
      char key[64];
      const bool escape = read(STDIN_FILENO, key, sizeof key) > 0 && key[0] == '\033';
      pollfd more{STDIN_FILENO, POLLIN, 0};
      for (int k = 0; escape && k < 4 && poll(&more, 1, 50) == 1 && (more.revents & POLLIN) != 0;
           ++k)
        if (read(STDIN_FILENO, key, sizeof key) <= 0) break;
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    return;
  }
  // A pipe, a file or a closed input: take one byte if one is ready, never wait.
  pollfd in{STDIN_FILENO, POLLIN, 0};
  char c;
  if (poll(&in, 1, 0) == 1 && (in.revents & POLLIN) != 0) {
    if (read(STDIN_FILENO, &c, 1) < 0) {
    }
  }
}

} // namespace quorrel
