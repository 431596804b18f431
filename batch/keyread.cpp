// The final key read.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "batch/dialogue.h"

void readkey() {
  std::fflush(stdout);
  char c;
  termios saved;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcflush(STDIN_FILENO, TCIFLUSH); // the key must be pressed after the prompt
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
      if (read(STDIN_FILENO, &c, 1) < 0) {
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    return;
  }
  // A pipe, a file or a closed input: take one byte if one is ready, never wait.
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) == 1 && (in.revents & POLLIN) != 0) {
    if (read(STDIN_FILENO, &c, 1) < 0) {
    }
  }
}
