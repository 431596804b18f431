// The signals that end a run early (SIGINT, SIGTERM, SIGHUP): caught, they end
// the run after the instance being written out, so that the files hold every
// instance up to it, whole, and standard error names the last one.
#pragma once

namespace quorrel {

// Ignores SIGPIPE, so that a console pipe that is gone fails its writes
// (which the run reports) instead of killing the program with the files half
// written, and SIGXFSZ, so that a file-size limit fails a write in the same way.
void ignorepipesignals();

// Catches the signals that end a run early, except those the program was
// started with ignored (a background job of a shell ignores SIGINT).
// System calls that a signal interrupts go on where they were.
void catchstops();

// Gives the caught signals their default action again: once the files are
// closed, nothing is left to finish, and a wait for the final key must end
// on Ctrl-C.
void releasestops();

// The signal that asked the run to end, or 0.
int stoppedby();

// The name of a signal that ends a run early ("SIGINT", ...).
const char *signalname(int signal);

} // namespace quorrel
