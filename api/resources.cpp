// A Project's resources and its solve with them: the model carries the
// resources as a project file does, and the search with resources runs on the
// tables prepared from it.
#include <stdexcept>
#include <string>

#include "api/projectstate.h"
#include "resources/solveresources.h"

namespace quorrel {

const char *statusname(ResourceStatus s) {
  switch (s) {
  case ResourceStatus::optimal: return "optimal";
  case ResourceStatus::feasible: return "feasible";
  case ResourceStatus::infeasible: return "infeasible";
  // Leaving the switch here lets a value outside the enumeration end at the same "unknown".
  case ResourceStatus::unknown: break;
  }
  return "unknown";
}

namespace {

void checkunits(int v, const char *what) {
  if (v < 0 || v > maxvalue)
    throw std::invalid_argument(std::string(what) + " " + std::to_string(v) +
                                " lies outside 0..100000");
}

} // namespace

int Project::add_resource(int capacity, const std::string &name) {
  checkunits(capacity, "the capacity");
  const int k = resources();
  // A default name counts from 1 while the returned index counts from 0: the first unnamed
  // resource is "1" with index 0.
  impl->model.res.push_back({name.empty() ? std::to_string(k + 1) : name, capacity});
  impl->changed.network = true;
  return k;
}

int Project::resources() const { return static_cast<int>(impl->model.res.size()); }

void Project::set_demand(int activity, int resource, int amount) {
  if (activity < 0 || activity >= activities())
    throw std::out_of_range("no activity " + std::to_string(activity));
  if (resource < 0 || resource >= resources())
    throw std::out_of_range("no resource " + std::to_string(resource));
  checkunits(amount, "the demand");
  // An activity lists just the resources it was given a demand for, with one entry for each: a
  // second call overwrites the units, and an amount of 0 keeps its entry.
  auto &demands = impl->model.act[static_cast<std::size_t>(activity)].demands;
  bool set = false;
  for (auto &[k, units] : demands)
    if (k == resource) {
      units = amount;
      set = true;
    }
  if (!set) demands.push_back({resource, amount});
  impl->changed.network = true;
}

ResourceResult Project::solve_resources(double time_limit) {
  Impl &m = *impl;
  ResourceResult r;
  diagnosis d;
  m.optimal = false; // verify() is the certificate of the solve without resources
  bool patched = false;
  const bool prepared = m.prepare(d, false,
                                  patched); // the tables built as a cold solve builds them
  // Cleared even after a failure without losing a change: a failed build leaves `ready` false, so
  // the next solve builds from the model again, and the deadline and rate are read from the model
  // each time.
  m.changed = Impl::changes{};
  if (!prepared) {
    // Only a failure of kind infeasible proves that no schedule exists; other kinds leave the
    // question open.
    r.status = d.kind == failure::infeasible ? ResourceStatus::infeasible : ResourceStatus::unknown;
    r.reason = d.reason;
    return r;
  }
  // The arc count may have changed with the tables, so the search state is fitted to it before the
  // search, as in solve.
  m.s.fitarcs(m.p.nrarcs());
  rcoptions o;
  o.seconds = time_limit;
  rcresult x = solveresources(m.p, m.s, m.model.interest, m.u.info.resources, o);
  switch (x.status) {
  case rcstatus::optimal: r.status = ResourceStatus::optimal; break;
  case rcstatus::feasible: r.status = ResourceStatus::feasible; break;
  case rcstatus::infeasible: r.status = ResourceStatus::infeasible; break;
  case rcstatus::unknown: r.status = ResourceStatus::unknown; break;
  }
  // An empty x.st means that no schedule was found: npv and starts keep their defaults, while the
  // bound, gap and counts below are still passed on.
  if (!x.st.empty()) {
    r.npv = x.npv;
    r.starts.resize(m.index.size());
    // From table order back to the caller's: where index[2] is 3, starts[2] is x.st[3].
    for (std::size_t k = 0; k < m.index.size(); ++k) r.starts[k] = x.st[m.index[k]];
  }
  r.bound = x.bound;
  r.gap = x.gap;
  r.nodes = x.nodes;
  r.seconds = x.seconds;
  // Has to come before the reason is copied out of x.why.
  nameactivities(m.u.info, x.why);
  const std::string why = x.why.reason;
  // Joins what there is: "a" and "b" give "a; b", and if one is empty the other stands without a
  // separator.
  r.reason = why.empty() ? x.note : x.note.empty() ? why : why + "; " + x.note;
  return r;
}

} // namespace quorrel
