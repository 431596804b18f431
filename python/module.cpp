// The Python module `quorrel`: the library's Project, Result and read, with
// Python's types (lists, None, str for the relation types and statuses) and
// ValueError for every input the library refuses.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <quorrel/quorrel.h>

namespace py = pybind11;

namespace quorrel {

namespace {

// A Project as Python holds it. The solve runs without the interpreter lock,
// so that other threads run meanwhile; `solving` is read and written only
// with the lock held, and turns away any other use of this project while its
// solve runs, which would otherwise race with it.
struct pyproject {
  Project p;
  bool solving = false;
  // Plain and resource solves both raise it, so a resource solve also outdates the Results made
  // before it. A copied project starts again at 0.
  long long solves = 0; // numbers the solves, so that a Result knows if it is the latest
};

// What a solve without resources hands to Python: the library's Result by value, and the number of
// the solve that made it. The certificate of optimality stays in the project, so verify() needs
// both the project and this number to tell whether that certificate still belongs to this Result.
struct pyresult {
  Result r;
  py::object project; // the pyproject it came from, kept alive for verify()
  long long solve = 0;
};

// The entry points call this before they touch the project, with the interpreter lock held. It
// refuses at once and does not wait for the solve to end; pybind11 turns the runtime_error into
// Python's RuntimeError.
void idle(const pyproject &h) {
  if (h.solving)
    throw std::runtime_error("this project is being solved in another thread; "
                             "use one Project per thread");
}

// Python's integers have no bounds; the library's arguments are 32-bit.
int whole(long long v, const char *what) {
  // Arguments arrive as long long so that a value such as 3000000000 gets this message with the
  // argument's name; cast without the test it would become -1294967296. A number beyond 64 bits
  // does not get here: pybind11 refuses it with a TypeError.
  if (v < INT_MIN || v > INT_MAX)
    throw py::value_error(std::string(what) + " " + std::to_string(v) +
                          " is out of the range of a 32-bit integer");
  return static_cast<int>(v);
}

// None passes through as no value, which keeps an argument left out apart from a given 0.
std::optional<int> whole(std::optional<long long> v, const char *what) {
  if (!v) return std::nullopt;
  return whole(*v, what);
}

// The match is exact, letter case included: "fs" is refused like any unknown type.
LagType lagtype(const std::string &t) {
  if (t == "SS") return LagType::SS;
  if (t == "SF") return LagType::SF;
  if (t == "FS") return LagType::FS;
  if (t == "FF") return LagType::FF;
  throw py::value_error("type is \"SS\", \"SF\", \"FS\" or \"FF\", not \"" + t + "\"");
}

// A path as os.fspath gives it: str, or an os.PathLike such as pathlib.Path.
std::string pathtext(const py::object &path) {
  // os.fspath returns str or bytes, and the cast takes either: a str as UTF-8, bytes unchanged.
  // For an object that is no path it raises TypeError, which passes through to the caller.
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// Tells a file of cash flows from the values themselves. str and bytes have no __fspath__, so they
// are tested by type; whatever fails all three tests is taken for a sequence of numbers.
bool ispath(const py::object &o) {
  return py::isinstance<py::str>(o) || py::isinstance<py::bytes>(o) || py::hasattr(o, "__fspath__");
}

// Converts the arguments into the library's ReadOptions, reads the file and wraps the project. The
// options are checked before the read, so a number out of range or an empty sequence of cash flows
// raises even when the file does not exist. Options left as None stay unset.
pyproject readproject(const py::object &path, long long pctneg, long long seed,
                      const py::object &cashflows, std::optional<long long> deadline,
                      std::optional<long long> offset, std::optional<double> interest) {
  ReadOptions o;
  o.pctneg = whole(pctneg, "pctneg");
  o.cashflow_seed = whole(seed, "cashflow_seed");
  if (!cashflows.is_none()) {
    // At most one of the two options is filled: a path goes into cashflows, anything else into
    // cashflow_values as a list of floats.
    if (ispath(cashflows)) o.cashflows = pathtext(cashflows);
    else o.cashflow_values = cashflows.cast<std::vector<double>>();
    // The library takes no values for none given.
    if (!ispath(cashflows) && o.cashflow_values.empty())
      throw py::value_error("cashflows is empty: give one per activity, or None to draw them");
  }
  o.deadline = whole(deadline, "deadline");
  o.deadline_offset = whole(offset, "deadline_offset");
  o.interest = interest;
  const std::string file = pathtext(path);
  Failure f;
  // An unusable file comes back as an empty optional with the reason in `f`, which the line below
  // turns into the ValueError.
  std::optional<Project> p = read(file, o, f);
  // The file named in front, as quorrel-tool writes its message.
  if (!p) throw py::value_error(file + ": " + f.text);
  // The project is moved in, and the other members take their defaults: not solving and no solves
  // yet, so its first solve gets number 1.
  return pyproject{std::move(*p)};
}

// With resources=True the solve meets the capacities too and gives a
// ResourceResult; otherwise a Result.
py::object solveproject(const py::object &self, bool warm, bool resources, double time_limit) {
  // `self` arrives as a Python object and not as a pyproject &, so that the Result can hold a
  // reference to it. The cast gives the struct inside that object, not a copy, so the flag set
  // below is the one that other threads see.
  pyproject &h = self.cast<pyproject &>();
  idle(h);
  // Written as a negated >= so that NaN, which compares false with everything, is refused too;
  // infinity passes. The test comes before `solving` is set and applies to a plain solve as well,
  // which makes no use of the limit.
  if (!(time_limit >= 0.0)) throw py::value_error("time_limit must be 0 or more seconds");
  // The interpreter lock is held from idle() to here, so no other thread can pass its own idle()
  // between the test and the set. Setting the flag after the release would open that gap.
  h.solving = true;
  // Cleared after the lock is taken back, also when the solve throws.
  struct done {
    // A reference to the project's own flag. `mark` lives outside the inner blocks, so `unlocked`
    // is destroyed first and has the lock again before the destructor writes the flag; unwinding
    // after an exception keeps the same order.
    bool &solving;
    ~done() { solving = false; }
  } mark{h.solving};
  if (resources) {
    ResourceResult r;
    {
      // From here to the end of the block no Python object may be created, copied or dropped,
      // since the thread does not hold the lock. The outcome is declared outside the block so that
      // it is still there for the conversion to Python.
      py::gil_scoped_release unlocked;
      r = h.p.solve_resources(time_limit);
    }
    // Counted although a ResourceResult carries no number: after Result 1 and then a resource
    // solve the count is 2, so Result 1 no longer verifies.
    ++h.solves;
    return py::cast(std::move(r));
  }
  pyresult out;
  {
    py::gil_scoped_release unlocked;
    out.r = h.p.solve(warm);
  }
  // Copying `self` raises a Python reference count, which needs the lock, so this comes after the
  // block and not inside it.
  out.project = self;
  // Raised first and then stored, so the newest Result holds exactly the project's count until the
  // next solve.
  out.solve = ++h.solves;
  return py::cast(std::move(out));
}

// Compares the solve numbers before it asks the library: after two solves the first Result holds 1
// against a count of 2 and gives false without a check of the certificate. Changes to the project
// do not raise the count, so noticing them is left to the project's own verify().
bool verifyresult(const pyresult &r) {
  const pyproject &h = r.project.cast<const pyproject &>();
  idle(h);
  return r.solve == h.solves && h.p.verify();
}

// The setter behind the `cashflows` property: it replaces the whole list or leaves it as it was.
// pybind11 has already converted the sequence to doubles, so an element that is no number is
// refused before this runs.
void setcashflows(pyproject &h, const std::vector<double> &values) {
  idle(h);
  const int n = h.p.activities();
  // The count must match before the loop below, which reads one value for each of the n activities
  // without a bounds check.
  if (values.size() != static_cast<std::size_t>(n))
    throw py::value_error(std::to_string(values.size()) + " cash flows given for the " +
                          std::to_string(n) + " activities");
  // All or none: a value the library refuses leaves the cash flows as they were.
  const std::vector<double> before = h.p.cashflows();
  // set_cashflow can throw halfway. If the second of three values is refused, activity 0 already
  // has its new one, so the handler writes the whole of `before` back, the untouched activities
  // included.
  try {
    for (int i = 0; i < n; ++i) h.p.set_cashflow(i, values[static_cast<std::size_t>(i)]);
  } catch (...) {
    for (int i = 0; i < n; ++i) h.p.set_cashflow(i, before[static_cast<std::size_t>(i)]);
    // Rethrows the library's own exception, so the caller gets its message about the refused
    // value.
    throw;
  }
}

// Only the project is copied: the new handle is not solving and counts its solves from 0. Results
// keep their reference to the handle they came from, so they go on verifying against the original.
// The idle test is needed because a running solve may be changing what is copied here.
pyproject copyproject(const pyproject &h) {
  idle(h);
  return pyproject{h.p};
}

// Does not test for a running solve; its caller has to. The rate goes through Python's repr, which
// gives the shortest text that reads back as the same number: 0.01, where std::to_string would
// give 0.010000.
std::string projectrepr(const pyproject &h) {
  std::string s = "<quorrel.Project: " + std::to_string(h.p.activities()) +
                  " activities, interest " +
                  py::repr(py::float_(h.p.interest())).cast<std::string>() + ", deadline ";
  // A deadline of 0 is still a deadline, as the test is for presence and not for the value.
  // Without one the text gives the rule instead of a time: an offset of 5 shows as "earliest end +
  // 5".
  if (std::optional<int> d = h.p.deadline()) s += std::to_string(*d);
  else s += "earliest end + " + std::to_string(h.p.deadline_offset());
  return s + ">";
}

// Reads only the Result's own values, so it works while the project is being solved again. With an
// NPV it gives, say, "<quorrel.Result: optimal, npv 12.5, 3 iterations>"; without one the reason
// follows as a quoted Python string, its line breaks escaped.
std::string resultrepr(const pyresult &r) {
  std::string s = std::string("<quorrel.Result: ") + statusname(r.r.status);
  if (r.r.npv)
    s += ", npv " + py::repr(py::float_(*r.r.npv)).cast<std::string>() + ", " +
         std::to_string(r.r.iterations) + " iterations";
  else s += ", " + py::repr(py::str(r.r.failure.text)).cast<std::string>();
  return s + ">";
}

// Shown by help(quorrel). In a raw string the quotes and line breaks stand as typed, and any
// indentation added here becomes part of the text.
const char *moduledoc = R"(Exact largest net present value of a project.

A project's activities have whole-number durations and cash flows, each
received at the activity's finish and discounted continuously to time 0;
generalized precedence relations (minimal and maximal time lags of the types
SS, SF, FS and FF) join them, and a deadline bounds the end. solve() finds the
whole-number start times of the largest net present value, exactly.

    import quorrel
    p = quorrel.Project(interest=0.01)
    dig = p.add_activity(3, -500.0, "dig")
    pour = p.add_activity(1, 2000.0, "pour")
    p.add_relation(dig, pour, "FS", min=2)   # pour starts >= 2 after dig ends
    r = p.solve()
    print(r.status, r.npv, r.starts)

quorrel.read() reads any file that `quorrel-tool solve` reads. A bad file or
value raises ValueError with the tool's message. A solve releases the
interpreter lock, so threads solve at once, each its own Project.)";

} // namespace

} // namespace quorrel

// The name given to the macro has to equal the name of the built extension module, because import
// looks for the init function that the macro names after it.
PYBIND11_MODULE(quorrel, m) {
  using namespace quorrel;
  m.doc() = moduledoc;
  m.attr("__version__") = QUORREL_VERSION;

  // A caller's misuse that the library reports as out of range (an unknown
  // activity index or relation id) is a bad value too.
  py::register_exception_translator([](std::exception_ptr e) {
    // pybind11 tries the translator registered last first, and an exception that leaves it
    // uncaught goes on to the earlier ones. So only out_of_range is handled here; pybind11's own
    // translator would make it an IndexError, and other types keep their usual translation.
    try {
      // Rethrowing a null exception_ptr is undefined, hence the test.
      if (e) std::rethrow_exception(e);
    } catch (const std::out_of_range &x) {
      PyErr_SetString(PyExc_ValueError, x.what());
    }
  });

  // Binds the library's struct directly: without a verify() it needs neither the project nor a
  // solve number. No constructor is bound, so Python code cannot make one. pybind11/stl.h turns an
  // empty optional into None and a vector into a new list, so changing the list that `starts`
  // returns leaves the result as it was.
  py::class_<ResourceResult>(m, "ResourceResult",
                             R"(The outcome of Project.solve(resources=True).

Made by solve() only. Its values do not change when the project changes.)")
      .def_property_readonly(
          "status", [](const ResourceResult &r) { return std::string(statusname(r.status)); },
          R"("optimal" (proven best), "feasible" (a schedule, not proven best within
the time limit), "infeasible" (proven: no schedule meets the relations, the
resources and the deadline) or "unknown" (neither within the limit).)")
      .def_readonly("npv", &ResourceResult::npv,
                    "The NPV of the best schedule found (float), or None without one.")
      .def_readonly("bound", &ResourceResult::bound, "A proven upper bound of the NPV (float).")
      .def_readonly("gap", &ResourceResult::gap, "(bound - npv) / max(1, |bound|); 0 when optimal.")
      .def_readonly("nodes", &ResourceResult::nodes,
                    "The projects that the search solved without resources.")
      .def_readonly("seconds", &ResourceResult::seconds, "The time the solve took.")
      .def_readonly("starts", &ResourceResult::starts,
                    "The start of each activity of the best schedule, by index; empty without one.")
      .def_readonly("reason", &ResourceResult::reason,
                    R"(Why infeasible or unknown, and notes (a resource no activity uses); "".)")
      .def(
          "__repr__",
          [](const ResourceResult &r) {
            // Gives, for example, "<quorrel.ResourceResult: feasible, npv 12.5, 40 nodes>";
            // without a schedule the npv part is left out.
            std::string s = std::string("<quorrel.ResourceResult: ") + statusname(r.status);
            if (r.npv) s += ", npv " + py::repr(py::float_(*r.npv)).cast<std::string>();
            return s + ", " + std::to_string(r.nodes) + " nodes>";
          },
          "The status, the NPV and the nodes.");

  // The properties read values held in the Result and so need no idle test; verify() does, as it
  // goes back to the project. Each read of `starts` converts the whole vector into a new list, so
  // a loop in Python does better to fetch it once.
  py::class_<pyresult>(m, "Result", R"(The outcome of Project.solve().

Made by solve() only. Its values do not change when the project changes.)")
      .def_property_readonly(
          "status", [](const pyresult &r) { return std::string(statusname(r.r.status)); },
          R"("optimal", "infeasible", "not connected" or "unbounded".)")
      .def_property_readonly(
          "npv", [](const pyresult &r) { return r.r.npv; },
          "The largest net present value (float) when optimal, else None.")
      .def_property_readonly(
          "starts", [](const pyresult &r) { return r.r.starts; },
          "The start time of each activity, by index (list of int); empty unless optimal.")
      .def_property_readonly(
          "iterations", [](const pyresult &r) { return r.r.iterations; },
          "The search runs of the solve, the last (empty) one included.")
      .def_property_readonly(
          "reason", [](const pyresult &r) { return r.r.failure.text; },
          R"(Why the project has no optimum, as quorrel-tool says it; "" when optimal.)")
      .def_property_readonly(
          "failure_activities", [](const pyresult &r) { return r.r.failure.activities; },
          "The activities (indices) that the failure concerns, when known; else empty.")
      .def_property_readonly(
          "failure_relation",
          [](const pyresult &r) -> std::optional<int> {
            // A negative id stands for no relation, so the test must let 0 through as an id.
            if (r.r.failure.relation < 0) return std::nullopt;
            return r.r.failure.relation;
          },
          "The relation id that the failure concerns, when known; else None.")
      .def("verify", &verifyresult,
           R"(Checks the certificate of optimality of this schedule: every relation
and the deadline hold, and the tree of tight relations proves that no
schedule has a larger net present value.

True only for an optimal Result of its project's latest solve while the
project is unchanged since. False when the solve was not optimal, when the
project changed since (an activity, relation, cash flow, deadline or rate),
or when the project has been solved again since (the project keeps only
its latest solve's certificate).)")
      .def("__repr__", &resultrepr, "The status, and the NPV and iterations or the reason.");

  // The bindings that use an existing project call idle() first and only then narrow their
  // integers with whole(), so a busy project raises RuntimeError even when an argument is out of
  // range too. A new binding that touches h.p needs the same call.
  py::class_<pyproject>(m, "Project",
                        R"(A project: activities, relations, a deadline and an interest rate.

Activities are indexed 0, 1, 2, ... in the order added (or, for read(), in
the file's order). Without set_ends(), a start at time 0 before every
activity and an end after every activity are added around them (they get no
index), so every activity starts at or after 0 and finishes by the deadline.

One Project per thread: while a project solves, any other use of it, from
another thread, raises RuntimeError.)")
      .def(py::init([](double interest) { return pyproject{Project(interest)}; }),
           py::arg("interest") = 0.01,
           "An empty project with this interest rate per time unit (continuous discounting).")
      .def(
          "add_activity",
          [](pyproject &h, long long duration, double cashflow, const std::string &name) {
            idle(h);
            // whole() only makes the number fit an int; the range of a duration is the library's
            // to check. 200000 passes here and is refused there.
            return h.p.add_activity(whole(duration, "duration"), cashflow, name);
          },
          py::arg("duration"), py::arg("cashflow") = 0.0, py::arg("name") = "",
          R"(Adds an activity and returns its index (0, 1, 2, ... in the order added).

duration: whole time units, 0..100000. cashflow: received at the
activity's finish. ValueError for a duration out of range or a cash flow
that is not finite.)")
      .def(
          "add_relation",
          [](pyproject &h, long long from, long long to, const std::string &type,
             std::optional<long long> min, std::optional<long long> max) {
            idle(h);
            // The messages use the Python names, "frm" included, since `from` is a keyword there.
            // C++ does not fix the order in which the arguments are evaluated, so with two bad
            // ones either may be reported. `min` defaults to None and not 0, so that a call with
            // only `max` does not set a lower bound as well.
            return h.p.add_relation(whole(from, "frm"), whole(to, "to"), lagtype(type),
                                    whole(min, "min"), whole(max, "max"));
          },
          py::arg("frm"), py::arg("to"), py::arg("type") = "FS", py::arg("min") = py::none(),
          py::arg("max") = py::none(),
          R"(Adds a relation between activities frm and to; returns its id.

type says which ends it joins (S start, F finish = start + duration):
"SS": S_to - S_frm, "SF": F_to - S_frm, "FS": S_to - F_frm,
"FF": F_to - F_frm lies within [min, max]. With neither min nor max,
min = 0. Lags are whole numbers within -100000..100000. ValueError for an
unknown activity, an unknown type or a lag out of range.)")
      .def(
          "remove_relation",
          [](pyproject &h, long long rid) {
            idle(h);
            // An id that the library does not know comes back as out_of_range and becomes a
            // ValueError in the translator above.
            h.p.remove_relation(whole(rid, "rid"));
          },
          py::arg("rid"),
          "Removes the relation of this id (from add_relation). ValueError for an unknown id.")
      .def(
          "set_ends",
          [](pyproject &h, long long start, long long end) {
            idle(h);
            h.p.set_ends(whole(start, "start"), whole(end, "end"));
          },
          py::arg("start"), py::arg("end"),
          R"(Makes these two activities the project's start (at time 0) and end
(the deadline bounds its start), as a project file's "start" and "end" do:
nothing is added around the activities then.)")
      .def_property_readonly(
          "activities",
          [](const pyproject &h) {
            // Even a plain read needs the test: the solving thread runs without the interpreter
            // lock, so holding the lock here does not keep the two apart.
            idle(h);
            return h.p.activities();
          },
          "The number of activities (the added start and end not counted).")
      .def_property_readonly(
          "names",
          [](const pyproject &h) {
            idle(h);
            return h.p.names();
          },
          "The activities' names by index (list of str).")
      .def_property(
          "cashflows",
          [](const pyproject &h) {
            idle(h);
            // Python gets a new list, so `p.cashflows[0] = 5.0` changes only that list. The
            // project changes through set_cashflow or by assigning the whole property.
            return h.p.cashflows();
          },
          &setcashflows,
          R"(The activities' cash flows by index (list of float).

Assigning a sequence of one number per activity sets them all, or, when the
library refuses one (ValueError), none.)")
      .def(
          "set_cashflow",
          [](pyproject &h, long long i, double value) {
            idle(h);
            h.p.set_cashflow(whole(i, "i"), value);
          },
          py::arg("i"), py::arg("value"),
          "Sets the cash flow of activity i. ValueError for an unknown index or a value that is "
          "not finite.")
      .def_property(
          "deadline",
          [](const pyproject &h) {
            idle(h);
            // None means that the offset rule applies; the time that the rule leads to is not
            // worked out here.
            return h.p.deadline();
          },
          [](pyproject &h, std::optional<long long> d) {
            idle(h);
            // None passes whole() as no value and brings the offset rule back, while 0 sets a
            // deadline at time 0.
            h.p.set_deadline(whole(d, "deadline"));
          },
          R"(The deadline: the end starts by this time (int), or None for the
earliest possible end plus deadline_offset.)")
      .def_property(
          "deadline_offset",
          [](const pyproject &h) {
            idle(h);
            return h.p.deadline_offset();
          },
          [](pyproject &h, long long offset) {
            idle(h);
            // Takes a plain integer, unlike the deadline: None is refused with a TypeError before
            // this runs.
            h.p.set_deadline_offset(whole(offset, "deadline_offset"));
          },
          "Time units above the earliest possible end, the deadline when deadline is None.")
      .def_property(
          "interest",
          [](const pyproject &h) {
            idle(h);
            return h.p.interest();
          },
          [](pyproject &h, double interest) {
            idle(h);
            // Doubles need no narrowing, so the rate goes to the library as given.
            h.p.set_interest(interest);
          },
          "The interest rate per time unit, discounting continuously.")
      .def(
          "add_resource",
          [](pyproject &h, long long capacity, const std::string &name) {
            idle(h);
            return h.p.add_resource(whole(capacity, "capacity"), name);
          },
          py::arg("capacity"), py::arg("name") = "",
          R"(Adds a renewable resource of this capacity (units in every time unit,
0..100000) and returns its index (0, 1, ... in the order added).)")
      .def(
          "set_demand",
          [](pyproject &h, long long i, long long k, long long amount) {
            idle(h);
            // `k` is an index that add_resource returned, so a resource has to be added before its
            // demands are set.
            h.p.set_demand(whole(i, "i"), whole(k, "k"), whole(amount, "amount"));
          },
          py::arg("i"), py::arg("k"), py::arg("amount"),
          R"(Activity i uses `amount` units (0..100000) of resource k in every time
unit it runs. ValueError for an unknown activity or resource or an amount out
of range.)")
      .def_property_readonly(
          "resources",
          [](const pyproject &h) {
            idle(h);
            return h.p.resources();
          },
          "The number of resources.")
      .def("solve", &solveproject, py::arg("warm") = true, py::arg("resources") = false,
           py::arg("time_limit") = 10.0,
           R"(Solves for the largest net present value and returns a Result.

With resources=True the schedule also keeps, at every time, what the running
activities use of each resource within its capacity: a heuristic, then a
branch-and-bound within time_limit seconds; the outcome is a ResourceResult.

An unsolvable project is a Result too (status "infeasible", "not
connected" or "unbounded", with its reason), never an exception. warm=True
may start from the latest solve's optimum where that is sound; warm=False
always solves from the start. The interpreter lock is released meanwhile.)")
      .def("copy", &copyproject,
           "An independent copy of the project (its Results stay with this one).")
      .def("__copy__", &copyproject, "copy.copy(project): the same as project.copy().")
      .def(
          "__deepcopy__", [](const pyproject &h, const py::object &) { return copyproject(h); },
          py::arg("memo"), "copy.deepcopy(project): the same as project.copy().")
      .def(
          "__repr__",
          [](const pyproject &h) {
            // The test stands here because projectrepr has none; printing a project while another
            // thread solves it raises RuntimeError.
            idle(h);
            return projectrepr(h);
          },
          "The count of activities, the rate and the deadline.");

  // Registered after the Project class, so that the signature pybind11 puts into the docstring
  // names the Python type and not the C++ one. The defaults of None reach readproject as empty
  // optionals, or as a None object for `cashflows`.
  m.def("read", &readproject, py::arg("path"), py::arg("pctneg") = 50, py::arg("cashflow_seed") = 0,
        py::arg("cashflows") = py::none(), py::arg("deadline") = py::none(),
        py::arg("deadline_offset") = py::none(), py::arg("interest") = py::none(),
        R"(Reads a project from any file that `quorrel-tool solve` reads, with its options.

path: a .gpr, .sch or .sm instance file or a .json project file (str or
os.PathLike). The activities keep the file's order: the file's first
activity is index 0 (activity 1 of a .gpr or .sm file, activity 0 of a .sch
file), and the first and last are the project's start and end; a project
file's activities are indexed in its order.

pctneg, cashflow_seed: the percentage of negative cash flows and the seed
of the drawn ones. cashflows: given cash flows instead, a CSV file of lines
"activity,cashflow" (activities numbered as in the file) or a sequence of
one number per activity. deadline: the end starts by this time; else the
earliest end plus deadline_offset (None: 0, and a project file's own
deadline holds; given, the offset holds over it, as in quorrel-tool). interest: the rate; else the project file's, else 0.01.

ValueError, with quorrel-tool's message, when the file cannot be used.)");
}
