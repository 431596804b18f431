// What `solve` and `check` share: reading an instance file of any of the three
// formats and preparing it exactly as the program does, and the three report
// formats of `solve`.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"

// The run parameters of the program's dialogue, as options.
struct toolparams {
  int pctneg = 50; // percentage of negative cash flows
  int offset = 0;  // deadline: earliest project end plus this many time units
  double interest = 0.01;
  bool fixedinterest = false; // --interest given: it holds over a project file's
  bool fixeddeadline = false; // --deadline given: `deadline` holds, not the offset
  int deadline = 0;
  std::string cashflows; // --cashflows FILE, or "" for drawn cash flows
  int cashseed = 0;      // seed of drawn cash flows; the program's is 0
};

// Most activities the tool makes room for, whatever a file's header claims:
// the lag matrix of this many activities takes 100 MB.
constexpr int maxcapacity = 5000;

// Room for the largest of `files` (by its header), and never less than the
// program's 1000, so that a file whose header cannot be peeked at still gets
// the program's tables.
int capacityfor(const std::vector<std::string> &files);

// The format of a file by its extension, in any case: .sch and .sm are the
// benchmark formats, .json a project file, every other name is read in the
// program's format.
enum class fileformat { gpr, sch, sm, json };
fileformat formatof(const std::string &path);

// Fills nract, nrres, dur and the network from `path`, by its format.
bool readtables(const char *path, project &p, diagnosis &d);

// What the program's reader does after the file: the cash flows from seed 0,
// drawn for every activity in index order; the earliest starts of the lags as
// read; the deadline from them; then the normalised lags. False, with the
// cycle in `d`, when the lags leave no schedule. st keeps the earliest starts.
bool prepare(project &p, const toolparams &t, diagnosis &d);

// The shortest text that reads back as the same double: "239" for 239.0.
std::string numbertext(double x);

// A csv field, quoted when it holds a comma, a quote or a line break.
std::string csvfield(const std::string &s);

// A JSON string, quoted and escaped.
std::string jsonstring(const std::string &s);

// "D1" for "examples/D1.gpr".
std::string instancename(const std::string &path);

// One activity of a solved schedule.
struct schedulerow {
  int index, duration;
  double cashflow;
  int start, finish;
  double discounted;    // cashflow * exp(-interest * finish), as the NPV sums it
  std::string id, name; // of a project file's activity; "" otherwise
};

// One instance as `solve` reports it.
struct solveresult {
  std::string file;
  bool solved = false;
  failure kind = notfound; // when not solved
  std::string reason;      // why it was not solved, or why the certificate failed
  int activities = -1;     // -1 when the file did not say
  int nriter = 0;
  double npv = 0.0;
  // The parameters of the row: given or drawn cash flows (with their pctneg),
  // the rate, and the deadline with its offset above the earliest end as read,
  // once the file has been read that far.
  bool given = false;
  int pctneg = 0;
  double interest = 0.0;
  bool deadlineknown = false;
  int deadline = 0, offset = 0;
  double seconds = 0.0;
  enum { notchecked, passed, failed } certificate = notchecked;
  std::vector<schedulerow> schedule; // filled with --schedule
};

enum class reportformat { table, csv, json };

// Writes the results one instance at a time, so a long batch shows them as it goes.
class solvereport {
public:
  solvereport(std::FILE *out, reportformat f, bool schedule, bool verify, int filewidth);
  void add(const solveresult &r);
  void finish();

private:
  void tableline(const solveresult &r);
  void csvline(const solveresult &r, const schedulerow *a);
  void jsonobject(const solveresult &r);

  std::FILE *out;
  reportformat format;
  bool schedule, verify;
  int filewidth;
  int count = 0;
};
