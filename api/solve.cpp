// Solving a Project: the tables prepared from the model as a project file's
// are, then the program's search on them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "api/projectstate.h"
#include "instance/prepare.h"
#include "search/certificate.h"
#include "search/search.h"
#include "search/warmsolve.h"

namespace quorrel {

const char *statusname(Status s) {
  switch (s) {
  case Status::optimal: return "optimal";
  case Status::infeasible: return "infeasible";
  case Status::not_connected: return "not connected";
  case Status::unbounded: return "unbounded";
  }
  return "infeasible";
}

void Project::Impl::keepprepared(bool raised) {
  index = modelindex(model);
  asread.assign(p.st.begin(), p.st.begin() + p.nract);
  scratch.assign(asread.size(), 0);
  queue.assign(asread.size(), 0);
  inqueue.assign(asread.size(), 0);
  ready = true;
  patchable = !raised && p.unlisted.empty();
  stale = false;
}

bool Project::Impl::prepare(diagnosis &d, bool warm, bool &patched) {
  patched = false;
  if (holding && !changed.any()) {
    d = held;
    return false;
  }
  holding = false;
  const bool relations = !changed.added.empty() || !changed.removed.empty();
  // A warm solve takes a relation added or removed into the tables it has;
  // a cold one, like every other change of the network, builds them again.
  if (ready && !changed.network && relations && warm && patchable && model.hasdeadline) {
    patched = patchnetwork();
    if (!patched) ready = false;
  }
  if (!ready || changed.network || (relations && !patched) || (stale && !patched)) {
    ready = false;
    const int n = modelactivities(model);
    if (n > p.maxact) { // room for the model, and for some growth beyond it
      const int capacity = std::max(n, 2 * p.maxact);
      p = project(capacity);
      s = searchstate(capacity);
      optimum = warmstart(capacity);
    }
    projectinfo info;
    if (!buildproject(model, p, info, d)) return false;
    if (numbered) info.id.clear(); // messages keep the file numbers
    u = instancesetup{};
    u.info = info;
    u.activities = p.nract;
    u.given = true;
    // As a project file is prepared: its own cash flows, deadline and rate.
    preparation w;
    w.keep = true;
    w.fixeddeadline = model.hasdeadline;
    w.deadline = model.deadline;
    w.offset = offset;
    w.marks = marks;
    w.normalised = true;
    preparedtimes times;
    if (!quorrel::prepare(p, w, times, d)) {
      nameactivities(u.info, d);
      return false;
    }
    u.deadlineknown = true;
    u.deadline = p.deadline;
    u.offset = times.offset;
    u.earliestend = times.earliestend;
    u.raised = times.raised;
    u.earliest = std::move(times.earliest);
    keepprepared(times.raised);
  } else {
    for (int k : changed.cashflows)
      p.cf[index[static_cast<std::size_t>(k)]] = model.act[static_cast<std::size_t>(k)].cf;
  }
  u.interest = model.interest;
  // The deadline as a project file gives it, else the earliest end as read
  // plus the offset, as the preparation takes it. Patched tables have it
  // fixed; whether they meet it the solve says, as it says whether they have
  // a schedule at all (settlepatch).
  if (patched) {
    u.offset += model.deadline - u.deadline;
    u.deadline = p.deadline = model.deadline;
    return true;
  }
  const int rawend = u.deadline - u.offset;
  const int deadline = model.hasdeadline ? model.deadline : rawend + offset;
  if (!setdeadline(p, u, deadline, d)) {
    nameactivities(u.info, d);
    return false;
  }
  return true;
}

Failure Project::Impl::failureof(const diagnosis &d) const {
  Failure f;
  switch (d.kind) {
  case failure::notfound: f.kind = FailureKind::not_found; break;
  case failure::toomany: f.kind = FailureKind::too_many; break;
  case failure::badfile: f.kind = FailureKind::bad_file; break;
  case failure::infeasible: f.kind = FailureKind::infeasible; break;
  case failure::notconnected: f.kind = FailureKind::not_connected; break;
  case failure::unbounded: f.kind = FailureKind::unbounded; break;
  }
  f.text = d.reason;
  // The activities by the project's indices, in the order the text names
  // them, each once; the added start and end have none. Before the model is
  // made (a file that cannot be read) the tables' indices are the file's.
  std::vector<int> position;
  if (!model.act.empty()) {
    position.assign(static_cast<std::size_t>(modelactivities(model)), -1);
    const std::vector<int> at = modelindex(model);
    for (std::size_t k = 0; k < at.size(); ++k)
      position[static_cast<std::size_t>(at[k])] = static_cast<int>(k);
  }
  for (int k = 0; k < d.nrnamed; ++k) {
    const int i = d.named[k].index;
    const int a = position.empty()                                  ? i
                  : i >= 0 && i < static_cast<int>(position.size()) ? position[i]
                                                                    : -1;
    if (a >= 0 && std::find(f.activities.begin(), f.activities.end(), a) == f.activities.end())
      f.activities.push_back(a);
  }
  // A relation by its place in the model, whose ids a file's relations have
  // in file order.
  f.relation = d.relation >= 0 && d.relation < static_cast<int>(relid.size())
                   ? relid[static_cast<std::size_t>(d.relation)]
                   : d.relation;
  return f;
}

Result Project::solve(bool warm) {
  Impl &m = *impl;
  Result r;
  diagnosis d;
  m.optimal = false;
  bool patched = false;
  bool solved = m.prepare(d, warm, patched);
  // A relation patched in that closes a cycle: the preparation's failure.
  if (solved && patched && m.noschedule(d)) {
    solved = false;
    nameactivities(m.u.info, d);
  } else if (solved) {
    for (int i = 0; i < m.p.nract; ++i) m.p.st[i] = m.asread[static_cast<std::size_t>(i)];
    m.s.fitarcs(m.p.nrarcs());
    m.optimum.fitarcs(m.p.nrarcs());
    // A warm solve starts from the last optimum where that is sound
    // (search/warmsolve.cpp); both keep their optimum for the next one.
    solved = warm ? warmsolve(m.p, m.s, m.optimum, m.model.interest, d)
                  : coldsolve(m.p, m.s, m.optimum, m.model.interest, d);
    r.iterations = m.s.nriter;
    if (patched) {
      bool before = false; // the preparation's failure, before any solve
      solved = m.settlepatch(solved, d, before);
      if (before) r.iterations = 0;
    }
    if (!solved) nameactivities(m.u.info, d);
  }
  m.changed = Impl::changes{};
  if (!solved) {
    r.failure = m.failureof(d);
    r.status = d.kind == failure::notconnected ? Status::not_connected
               : d.kind == failure::unbounded  ? Status::unbounded
                                               : Status::infeasible;
    return r;
  }
  m.optimal = true;
  r.status = Status::optimal;
  r.npv = m.s.npv;
  r.starts.resize(m.index.size());
  for (std::size_t k = 0; k < m.index.size(); ++k) r.starts[k] = m.p.st[m.index[k]];
  return r;
}

bool Project::verify() const {
  const Impl &m = *impl;
  if (!m.optimal || m.changed.any()) return false;
  char why[256] = {};
  return certify(m.p, m.s, m.model.interest, why, sizeof why);
}

} // namespace quorrel
