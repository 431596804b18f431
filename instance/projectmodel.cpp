/*
 * Turns a list-form project into the indexed project tables. modelactivities gives the table size
 * and modelindex maps list positions to indices; buildproject checks the size against the
 * capacity, then sends every activity, relation and demand through that map. A negative m.start
 * alone decides in all three that dummies are added.
 */
#include "instance/projectmodel.h"

#include "instance/readgpr.h"

namespace quorrel {

int modelactivities(const projectmodel &m) {
  return static_cast<int>(m.act.size()) + (m.start < 0 ? 2 : 0);
}

std::vector<int> modelindex(const projectmodel &m) {
  const int files = static_cast<int>(m.act.size());
  std::vector<int> index(static_cast<std::size_t>(files));
  if (m.start < 0) {
    for (int k = 0; k < files; ++k) index[k] = k + 1;
  } else {
    const int last = files - 1;
    int next = 1;
    // With four activities, start 2 and end 0, the positions 0..3 get the indices 3, 1, 0, 2.
    for (int k = 0; k < files; ++k) index[k] = k == m.start ? 0 : k == m.end ? last : next++;
  }
  return index;
}

bool buildproject(const projectmodel &m, project &p, projectinfo &info, diagnosis &d) {
  const bool dummies = m.start < 0;
  const int files = static_cast<int>(m.act.size());
  const int n = modelactivities(m);
  if (n > p.maxact) {
    p.nract = n;
    d.set(failure::toomany, "%d activities, more than the %d the tables hold", n, p.maxact);
    return false;
  }
  const std::vector<int> index = modelindex(m);
  p.nract = n;
  p.nrres = 0;
  p.deadline = 0;
  p.startnetwork();
  info = projectinfo{};
  info.id.assign(static_cast<std::size_t>(n), "");
  info.name.assign(static_cast<std::size_t>(n), "");
  for (int i = 0; i < n; ++i) {
    p.dur[i] = 0;
    p.cf[i] = 0.0;
  }
  // All durations are in place before the first addrelation, since converting a lag to
  // start-to-start needs them.
  for (int k = 0; k < files; ++k) {
    int i = index[k];
    p.dur[i] = m.act[k].dur;
    p.cf[i] = m.act[k].cf;
    info.id[i] = m.act[k].id;
    info.name[i] = m.act[k].name;
  }
  for (const modelrelation &r : m.rel) {
    int i = index[r.from], j = index[r.to];
    if (r.hasmin) {
      p.addarc(i, j);
      addrelation(p, i, j, lagkind::minimal, r.type, r.min);
      ++info.lags[0][number(r.type) - 1];
    }
    if (r.hasmax) {
      // Only the arc is reversed; addrelation still takes the pair as from, to and learns the
      // direction from the kind.
      p.addarc(j, i);
      addrelation(p, i, j, lagkind::maximal, r.type, r.max);
      ++info.lags[1][number(r.type) - 1];
    }
    if (!r.hasmin && !r.hasmax) p.addarc(i, j);
  }
  if (dummies) {
    const int end = n - 1;
    for (int k = 0; k < files; ++k) {
      p.addarc(0, index[k]);
      addrelation(p, 0, index[k], lagkind::minimal, lagtype::ss, 0);
    }
    for (int k = 0; k < files; ++k) {
      p.addarc(index[k], end);
      addrelation(p, index[k], end, lagkind::minimal, lagtype::fs, 0);
    }
    // Without activities both loops add nothing, so this arc 0 -> 1 alone ties the end to the
    // start.
    if (files == 0) {
      p.addarc(0, end);
      addrelation(p, 0, end, lagkind::minimal, lagtype::fs, 0);
    }
  }
  p.settlenetwork();
  const int nrres = static_cast<int>(m.res.size());
  p.nrres = nrres;
  // Sizes req from nract and zeroes it, so it comes after nract is set and before any capacity or
  // demand is stored.
  p.setresources(nrres);
  for (int k = 0; k < nrres; ++k) {
    p.cap[k] = m.res[k].capacity;
    info.resources.push_back(m.res[k].id);
  }
  // A resource that one activity names twice keeps the last amount; the two are not summed.
  for (int k = 0; k < files; ++k)
    for (const auto &[r, amount] : m.act[k].demands)
      p.req[static_cast<std::size_t>(index[k]) * nrres + r] = amount;
  info.relations = static_cast<int>(m.rel.size());
  info.hasdeadline = m.hasdeadline;
  info.deadline = m.deadline;
  info.hasinterest = m.hasinterest;
  info.interest = m.interest;
  return true;
}

} // namespace quorrel
