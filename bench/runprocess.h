// Whole runs of a program as a separate process, timed from start to exit.
#pragma once

#include <string>
#include <vector>

struct processrun {
  std::vector<std::string> argv;    // argv[0] is the path of the program
  std::string dir;                  // working directory
  std::string input;                // written to its standard input, which then closes
  std::string output = "/dev/null"; // where its standard output goes
  std::vector<std::string> env;     // NAME=VALUE entries that replace or join the environment
  bool peak = false;                // run it under GNU time for its peak resident size
};

struct processresult {
  bool ran = false; // started and exited with status 0
  double seconds = 0.0;
  double cpuseconds = 0.0; // user and system time of the process (of GNU time, with `peak`)
  double peakmb = -1.0;    // with `peak`: the largest resident size of the program alone, MB
};

processresult runprocess(const processrun &r);
