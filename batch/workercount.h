// How many workers solve the instances of a run.
#pragma once

namespace quorrel {

// Most workers a run accepts; each holds the tables of one instance.
constexpr int maxworkers = 1024;

// QUORREL_THREADS when it is set and not empty, otherwise the number of cores
// this process may run on. A value that is not a whole number from 1 to
// maxworkers ends the program with status 2 and one line on standard error,
// before anything is asked or written.
int workercount();

} // namespace quorrel
