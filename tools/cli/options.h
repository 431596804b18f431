// The options of a subcommand: "--name value", "--name=value" and flags, in
// any order, around the words that are not options (files, folders).
//
// Options are looked up by name, and a lookup consumes what it finds; words()
// and finish() are called after every lookup, so a word that follows a flag is
// never taken for the flag's value. Each lookup that finds a malformed value
// prints one line on standard error, "quorrel-tool COMMAND: ...", and returns
// false; given twice, an option takes its last value.
//
//   options o("generate", argc, argv);
//   int count = 1;
//   if (o.flag("help")) ...
//   if (!o.integer("count", count, 1, 100000) || !o.finish()) return 2;
#pragma once

#include <string>
#include <vector>

namespace quorrel {

class options {
public:
  options(const char *command, int argc, char **argv);

  // True when --name is given (without a value).
  bool flag(const char *name);

  // True when --help or -h is given.
  bool help();

  // Each leaves `v` alone when --name is absent and returns true; returns
  // false when the value is missing or malformed or outside lo..hi.
  bool text(const char *name, std::string &v);
  bool integer(const char *name, int &v, int lo, int hi);
  bool real(const char *name, double &v, double lo, double hi);
  // One value or several separated by commas ("0.005,0.01,0.02"), each within
  // lo..hi; `v` is replaced by them when --name is given.
  bool integerlist(const char *name, std::vector<int> &v, int lo, int hi);
  bool reallist(const char *name, std::vector<double> &v, double lo, double hi);
  // Exactly `count` whole numbers separated by commas, each within lo..hi.
  bool integers(const char *name, int *v, int count, int lo, int hi);

  // True when --name is given at all, with or without a value; consumes nothing.
  bool given(const char *name) const;

  // The words that are not options, in their order.
  std::vector<std::string> words() const;

  // False, with a complaint, when an option is left that no lookup took.
  bool finish() const;

  // Prints "quorrel-tool COMMAND: " and the formatted text on standard error.
  void complain(const char *fmt, ...) const
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

private:
  // The value of --name, or nullptr; `missing` when --name stands last.
  const char *find(const char *name, bool &missing);

  std::string command;
  std::vector<std::string> args;
  std::vector<bool> used;
};

} // namespace quorrel
