// Quorrel as a library: the largest net present value of a project whose
// activities have whole-number durations and generalized precedence relations.
//
//   #include <quorrel/quorrel.h>
//
//   quorrel::Project p(0.01);               // interest rate per time unit
//   int dig = p.add_activity(3, -500.0, "dig");
//   int pour = p.add_activity(1, 2000.0, "pour");
//   p.add_relation(dig, pour, quorrel::LagType::FS, 2);   // pour starts >= 2 after dig ends
//   quorrel::Result r = p.solve();
//   if (r.status == quorrel::Status::optimal) ... r.npv, r.starts ...
//
// One Project per thread, any number of threads. Nothing here ends the
// process: a bad file or an unsolvable project is returned as a Failure; a
// caller's misuse (an index out of range, a relation id that does not exist, a
// value outside what a project file may hold) throws std::out_of_range or
// std::invalid_argument, as each function says, and leaves the project as it
// was. Memory that runs out throws std::bad_alloc, as in the standard library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorrel {

// The four relation types: which end of each activity the lag joins (S start,
// F finish = start + duration). SS: S_to - S_from, SF: F_to - S_from,
// FS: S_to - F_from, FF: F_to - F_from lies within [min, max].
enum class LagType { SS, SF, FS, FF };

// How a solve ends. A project that cannot be solved for another reason (the
// end activity has successors in the tree of tight arcs) ends infeasible, with
// that failure's kind.
enum class Status { optimal, infeasible, not_connected, unbounded };

// "optimal", "infeasible", "not connected", "unbounded".
const char *statusname(Status s);

// Why a file or a project could not be used or solved.
enum class FailureKind {
  none,          // no failure
  not_found,     // the file cannot be opened
  too_many,      // more activities than can be held
  bad_file,      // the file or a value does not follow the format
  infeasible,    // no schedule meets every relation and the deadline
  not_connected, // the network does not join every activity to the start
  unbounded,     // a delay that nothing limits, or no finite NPV
};

struct Failure {
  FailureKind kind = FailureKind::none;
  std::vector<int> activities; // the activities the text names, by index, each once
  int relation = -1;           // the relation concerned (its id), or -1 when none is known
  std::string text;            // the message, as quorrel-tool gives it
  explicit operator bool() const { return kind != FailureKind::none; }
};

// The options of `read`, as quorrel-tool solve takes them, in the same ranges.
struct ReadOptions {
  int pctneg = 50;                     // percentage of negative drawn cash flows, 0..100
  int cashflow_seed = 0;               // seed of drawn cash flows
  std::string cashflows;               // a CSV file of "activity,cashflow", or ""
  std::vector<double> cashflow_values; // one per activity, or empty
  std::optional<int> deadline;         // the end starts by this time
  std::optional<int> deadline_offset;  // else the earliest end plus this (0 when not given);
                                       // given, it holds over a project file's deadline
  std::optional<double> interest;      // else the project file's, else 0.01
};

struct Result {
  Status status = Status::infeasible;
  std::optional<double> npv; // only when optimal
  std::vector<int> starts;   // one per activity index; empty unless optimal
  int iterations = 0;        // search runs, the last (empty) one included
  Failure failure;           // kind none when optimal
};

// How a solve with resources ends.
enum class ResourceStatus {
  optimal,    // proven best
  feasible,   // a schedule meets everything, not proven best within the time limit
  infeasible, // proven: no schedule meets the relations, the resources and the deadline
  unknown,    // the time limit ended with neither
};

// "optimal", "feasible", "infeasible", "unknown".
const char *statusname(ResourceStatus s);

struct ResourceResult {
  ResourceStatus status = ResourceStatus::unknown;
  std::optional<double> npv; // of the best schedule found, when one was
  double bound = 0.0;        // a proven upper bound of the NPV (unless infeasible)
  double gap = 0.0;          // (bound - npv) / max(1, |bound|); 0 when optimal
  long long nodes = 0;       // projects solved without resources
  double seconds = 0.0;
  std::vector<int> starts; // one per activity index; empty without a schedule
  std::string reason;      // why infeasible or unknown, and notes ("" when none)
};

class Project {
public:
  // An empty project with this interest rate per time unit (-10..10, else
  // std::invalid_argument). A moved-from Project may only be assigned to or
  // destroyed.
  explicit Project(double interest = 0.01);
  Project(const Project &other);
  Project &operator=(const Project &other);
  Project(Project &&) noexcept;
  Project &operator=(Project &&) noexcept;
  ~Project();

  // Building in memory. Indices count 0, 1, 2, ... in the order added.
  // A duration outside 0..100000 or a cash flow that is not finite or beyond
  // 1e15 in magnitude throws std::invalid_argument.
  int add_activity(int duration, double cashflow = 0.0, const std::string &name = "");
  // A relation with the meaning of a project file's: min <= (type's
  // difference) <= max; neither given means min = 0. Returns its id: 0, 1,
  // 2, ... in the order added, never given twice. Throws std::out_of_range for
  // an unknown activity, std::invalid_argument for a relation of an activity
  // to itself, a lag outside -100000..100000 or a min above the max.
  int add_relation(int from, int to, LagType type = LagType::FS, std::optional<int> min = {},
                   std::optional<int> max = {});
  // Throws std::out_of_range for an id that is not a relation of this project.
  void remove_relation(int id);
  // The project's start and end activities; without them a start and an end
  // are added around every activity, as for a project file without them (they
  // get no index). Throws std::out_of_range for an unknown activity,
  // std::invalid_argument when both are one.
  void set_ends(int start, int end);

  int activities() const;
  const std::vector<std::string> &names() const;
  std::vector<double> cashflows() const;
  // Throws as add_activity does, and std::out_of_range for an unknown activity.
  void set_cashflow(int i, double value);
  // The deadline of the end's start (-10000000..10000000), or none: the
  // earliest end plus the offset (-1000000..1000000, 0 at first). A value
  // outside throws std::invalid_argument.
  std::optional<int> deadline() const;
  void set_deadline(std::optional<int> deadline);
  int deadline_offset() const;
  void set_deadline_offset(int offset);
  // Throws std::invalid_argument outside -10..10.
  double interest() const;
  void set_interest(double interest);

  // Solves for the largest NPV. `warm` may start from the last solve's optimum
  // where that is sound; warm = false always solves from the start. A warm
  // solve gives the status and failure of a cold one, a schedule that meets
  // every relation and the deadline and passes verify(), and the NPV to
  // within 1e-12 of the sum of the magnitudes of its terms (among schedules
  // of equal value, its own); its iterations count its own runs.
  Result solve(bool warm = true);
  // The certificate of optimality of the last solve's schedule against the
  // project as it is now: false when that solve was not optimal or the project
  // changed since.
  bool verify() const;

  // Scarce resources. A renewable resource of `capacity` units in every time
  // unit; returns its index (0, 1, ... in the order added). Throws
  // std::invalid_argument for a capacity outside 0..100000.
  int add_resource(int capacity, const std::string &name = "");
  int resources() const;
  // Activity i uses `amount` units of resource k in every time unit it runs
  // (0 until set). Throws std::out_of_range for an unknown activity or
  // resource, std::invalid_argument for an amount outside 0..100000.
  void set_demand(int activity, int resource, int amount);
  // The largest NPV of a schedule that also keeps, at every time, what the
  // running activities use of each resource within its capacity: a heuristic,
  // then a branch-and-bound whose bound is the optimum without resources,
  // within `time_limit` seconds. solve() and verify() leave the resources out.
  ResourceResult solve_resources(double time_limit = 10.0);

  struct Impl;

private:
  std::unique_ptr<Impl> impl;
  friend std::optional<Project> read(const std::string &, const ReadOptions &, Failure &);
};

// Reads any file that quorrel-tool solve reads (.gpr, .sch, .sm, .json), with
// the same options, and gives what it gives the file. The activities keep the
// file's order: an instance file's first activity is index 0, and its first and
// last are the project's start and end; its relations are the arcs of its
// successor lists, each a start-to-start minimal lag with the lag the file
// gives it (an arc for a lag that went the other way carries none), with the
// ids 0, 1, ... in list order. A project file's activities are indexed in file
// order, its relations have the ids 0, 1, ... in file order, and its start and
// end are its own (or added, without an index). No project, and the reason in
// `failure` (not_found, too_many or bad_file), when the file or the cash-flow
// file cannot be used; a project that cannot be solved is read, and its solve
// says why. An option outside its range, cash flows for a project file, both
// kinds of cash flows, or a count of values unlike the activities' throws
// std::invalid_argument.
std::optional<Project> read(const std::string &path, const ReadOptions &options, Failure &failure);

} // namespace quorrel
