/*
 * Takes an instance file and the run's parameters to a prepared project with its deadline set.
 * loadinstance resets the setup, reads the file, then calls prepareinstance and setdeadline,
 * stopping at the first step that fails with the reason in the shared diagnosis. Preparation must
 * follow the reading, because the rate, the deadline and the first activity's number may come from
 * u.info. When it fails, the activities in the reason are renamed to the file's own names.
 */
#include "formats/loadinstance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/activitylabel.h"
#include "formats/readcashflows.h"
#include "instance/prepare.h"

namespace quorrel {

// The offset moves by as much as the deadline, so their difference stays the same: deadline 40
// with offset 5, set to 38, leaves offset 3. The new values stay in place even when false is
// returned.
bool setdeadline(project &p, instancesetup &u, int deadline, diagnosis &d) {
  u.offset += deadline - u.deadline;
  u.deadline = deadline;
  p.deadline = deadline;
  if (u.earliestend <= deadline) return true;
  d.set(failure::infeasible, "the deadline cannot be met: the earliest end is %d", u.earliestend);
  return false;
}


// Rebuilds the reason from left to right, copying the text between two recorded names and putting
// a label for each name. This needs d.named in ascending order of position, without overlaps.
void nameactivities(const projectinfo &info, diagnosis &d) {
  const bool ids = !info.id.empty();
  if (!ids && info.firstnumber == 1) return;
  std::string out;
  int from = 0; // where the text after the last name starts
  int kept = 0;
  for (int k = 0; k < d.nrnamed; ++k) {
    diagnosis::namedactivity a = d.named[k];
    out.append(d.reason + from, static_cast<std::size_t>(a.at - from));
    from = a.at + a.length;
    std::string label = activityname(info, a.index);
    if (a.how != diagnosis::naming::bare)
      label = ids ? "activity \"" + label + "\"" : "activity " + label;
    a.at = static_cast<int>(out.size());
    a.length = static_cast<int>(label.size());
    out += label;
    // A label that would not fit whole in the reason's buffer loses its record, since snprintf
    // below cuts the text there.
    if (out.size() < sizeof d.reason) d.named[kept++] = a;
  }
  out += d.reason + from;
  std::snprintf(d.reason, sizeof d.reason, "%s", out.c_str());
  d.nrnamed = kept;
}

std::string instancename(const std::string &path) {
  return std::filesystem::path(path).stem().string();
}

bool fixeddeadline(const toolparams &t, const projectinfo &info, int &deadline) {
  const bool fixed = t.fixeddeadline || (info.hasdeadline && !t.fixedoffset);
  deadline = t.fixeddeadline ? t.deadline : fixed ? info.deadline : 0;
  return fixed;
}

namespace {

bool prepared(const std::string &file, const toolparams &t, project &p, instancesetup &u,
              diagnosis &d) {
  preparation w;
  w.keep = formatof(file).givesvalues;
  u.given = w.keep || !t.cashflows.empty();
  u.pctneg = w.pctneg = t.pctneg;
  // Drawn as the program draws, from its seed 0 unless --cashflow-seed says
  // otherwise.
  w.seed = static_cast<std::uint32_t>(t.cashseed);
  if (!w.keep && !t.cashflows.empty() &&
      !readcashflows(t.cashflows.c_str(), p.nract, u.info.firstnumber, w.given, u.cashnote, d))
    return false;
  // t.interest stands at both ends: as the option when given, and as the default when the file has
  // no rate.
  u.interest = t.fixedinterest ? t.interest : u.info.hasinterest ? u.info.interest : t.interest;
  // The offset is taken from the earliest end as read, whatever the deadline.
  w.fixeddeadline = fixeddeadline(t, u.info, w.deadline);
  w.offset = t.offset;
  w.marks = formatof(file).marks;
  w.normalised = true;
  preparedtimes out;
  if (!prepare(p, w, out, d)) return false;
  u.earliestend = out.earliestend;
  u.raised = out.raised;
  u.earliest = std::move(out.earliest);
  u.deadlineknown = true;
  u.deadline = p.deadline;
  u.offset = out.offset;
  u.note = out.note;
  return true;
}

} // namespace

bool prepareinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                     diagnosis &d) {
  bool ok = prepared(file, t, p, u, d);
  if (!ok) nameactivities(u.info, d);
  return ok;
}

void givensetup(const std::string &file, const toolparams &t, instancesetup &u) {
  u = instancesetup{};
  u.given = formatof(file).givesvalues || !t.cashflows.empty();
  u.pctneg = t.pctneg;
  u.interest = t.interest;
  u.offset = t.offset;
}

bool loadinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                  diagnosis &d) {
  givensetup(file, t, u);
  bool read = readany(file, p, u.info, d);
  // A file refused as too many still reports its count; after other failures activities stays -1.
  if (read || d.kind == failure::toomany) u.activities = p.nract;
  return read && prepareinstance(file, t, p, u, d) && setdeadline(p, u, u.deadline, d);
}

} // namespace quorrel
