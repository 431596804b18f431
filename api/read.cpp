// Reading a Project from a file, through the tool's loading: the same tables,
// cash flows, deadline and rate as quorrel-tool solve gives the file.
#include <cmath>
#include <stdexcept>
#include <string>

#include "api/projectstate.h"
#include "formats/inputformats.h"
#include "formats/readproject.h"

namespace quorrel {

namespace {

// The options as the tool's; a value outside what its options take throws.
toolparams paramsof(const ReadOptions &o, bool givesvalues) {
  auto outside = [](const char *what, const char *range) {
    throw std::invalid_argument(std::string(what) + " lies outside " + range);
  };
  if (o.pctneg < 0 || o.pctneg > 100) outside("pctneg", "0..100");
  if (o.cashflow_seed < 0) outside("cashflow_seed", "0..2147483647");
  if (o.deadline && (*o.deadline < -maxdeadline || *o.deadline > maxdeadline))
    outside("the deadline", "-10000000..10000000");
  if (o.deadline_offset && (*o.deadline_offset < -maxoffset || *o.deadline_offset > maxoffset))
    outside("deadline_offset", "-1000000..1000000");
  if (o.interest && !(*o.interest >= -maxinterest && *o.interest <= maxinterest))
    outside("the interest rate", "-10..10");
  if (!o.cashflows.empty() && !o.cashflow_values.empty())
    throw std::invalid_argument("give the cash flows as a file or as values, not both");
  if (givesvalues && (!o.cashflows.empty() || !o.cashflow_values.empty()))
    throw std::invalid_argument("a project file gives its own cash flows");
  toolparams t;
  t.pctneg = o.pctneg;
  t.cashseed = o.cashflow_seed;
  t.cashflows = o.cashflows;
  t.fixeddeadline = o.deadline.has_value();
  t.deadline = o.deadline.value_or(0);
  t.fixedoffset = o.deadline_offset.has_value();
  t.offset = o.deadline_offset.value_or(0);
  t.fixedinterest = o.interest.has_value();
  t.interest = o.interest.value_or(0.01);
  return t;
}

// The model of an instance file's tables as read: its activities in index
// order, named by their file numbers, its first and last the ends, and each
// arc a start-to-start relation with its lag, in list order; an arc without a
// lag (listed for a maximal lag that went the other way, or for a relation of
// no known kind) stays an arc without one. Built into tables again it gives
// the same network; the lags of pairs that no arc lists take no part.
void modeloftables(const project &p, projectmodel &m) {
  m = projectmodel{};
  for (int i = 0; i < p.nract; ++i) m.act.push_back({std::to_string(i + 1), "", p.dur[i], 0.0});
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int lag = p.lag(i)[k];
      modelrelation r;
      r.from = i;
      r.to = p.suc(i)[k];
      r.type = lagtype::ss;
      r.hasmin = lag != nolag;
      r.min = r.hasmin ? lag : 0;
      m.rel.push_back(r);
    }
  for (int k = 0; k < p.nrren; ++k) m.res.push_back({std::to_string(k + 1), p.cap[k]});
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrren; ++k)
      if (p.demand(i, k) != 0)
        m.act[static_cast<std::size_t>(i)].demands.push_back({k, p.demand(i, k)});
  m.start = 0;
  m.end = p.nract - 1;
}

} // namespace

std::optional<Project> read(const std::string &path, const ReadOptions &options, Failure &failure) {
  failure = Failure{};
  const bool projectfile = formatof(path).format == fileformat::json;
  const toolparams t = paramsof(options, formatof(path).givesvalues);
  Project out;
  Project::Impl &m = *out.impl;
  const int capacity = capacityfor({path});
  if (capacity > m.p.maxact) {
    m.p = project(capacity);
    m.s = searchstate(capacity);
    m.optimum = warmstart(capacity);
  }
  diagnosis d;
  m.u = instancesetup{};
  if (!readany(path, m.p, m.u.info, d)) {
    failure = m.failureof(d);
    return std::nullopt;
  }
  m.u.activities = m.p.nract;
  if (projectfile) {
    if (!readmodel(path.c_str(), m.model, d)) { // the file changed in between
      failure = m.failureof(d);
      return std::nullopt;
    }
  } else {
    modeloftables(m.p, m.model);
    m.numbered = true;
    m.marks = formatof(path).marks;
  }
  const int n = static_cast<int>(m.model.act.size());
  if (!options.cashflow_values.empty() && static_cast<int>(options.cashflow_values.size()) != n)
    throw std::invalid_argument(std::to_string(options.cashflow_values.size()) +
                                " cash flows given for the " + std::to_string(n) + " activities");

  bool ready = prepareinstance(path, t, m.p, m.u, d) && setdeadline(m.p, m.u, m.u.deadline, d);
  if (!ready &&
      (d.kind == failure::notfound || d.kind == failure::toomany || d.kind == failure::badfile)) {
    failure = m.failureof(d); // the cash flows cannot be read
    return std::nullopt;
  }
  const std::vector<int> index = modelindex(m.model);
  for (int k = 0; k < n; ++k) {
    modelactivity &a = m.model.act[static_cast<std::size_t>(k)];
    if (!options.cashflow_values.empty()) {
      a.cf = options.cashflow_values[static_cast<std::size_t>(k)];
      if (!(std::fabs(a.cf) <= maxcashflow))
        throw std::invalid_argument("a cash flow lies outside -1e15..1e15");
      m.p.cf[index[static_cast<std::size_t>(k)]] = a.cf;
    } else {
      a.cf = m.p.cf[index[static_cast<std::size_t>(k)]];
    }
    m.names.push_back(a.name);
  }
  m.model.hasinterest = true;
  m.model.interest = m.u.interest;
  m.model.hasdeadline = fixeddeadline(t, m.u.info, m.model.deadline);
  m.offset = t.offset;
  m.nextid = static_cast<int>(m.model.rel.size());
  for (int id = 0; id < m.nextid; ++id) m.relid.push_back(id);
  if (ready) {
    m.keepprepared(m.u.raised);
  } else { // the first solve says why; the next change tries again
    m.holding = true;
    m.held = d;
  }
  return out;
}

} // namespace quorrel
