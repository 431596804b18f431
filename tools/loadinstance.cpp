#include "tools/loadinstance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "instance/cashflow.h"
#include "instance/earlystarts.h"
#include "instance/readbenchmark.h"
#include "instance/readtables.h"
#include "tools/readcashflows.h"

bool setdeadline(project &p, instancesetup &u, int deadline, diagnosis &d) {
  u.offset += deadline - u.deadline;
  u.deadline = deadline;
  p.deadline = deadline;
  if (u.earliestend <= deadline) return true;
  d.set(infeasible, "the deadline cannot be met: the earliest end is %d", u.earliestend);
  return false;
}

namespace {

// A project file's activities are named by their ids, not by index + 1 as
// the cycle found in the lags names them: "3 -> 2 -> 3" becomes "b -> a -> b".
void nameactivities(const projectinfo &info, diagnosis &d) {
  const char *const lead = "a cycle of positive length: ";
  std::string reason = d.reason;
  if (reason.rfind(lead, 0) != 0) return;
  std::string named = lead;
  for (std::size_t from = std::strlen(lead); from <= reason.size();) {
    std::size_t arrow = reason.find(" -> ", from);
    std::string number = reason.substr(from, arrow == std::string::npos ? arrow : arrow - from);
    int i = std::atoi(number.c_str()) - 1;
    if (i < 0 || i >= static_cast<int>(info.id.size())) return;
    const std::string &id = info.id[static_cast<std::size_t>(i)];
    named += id.empty() ? (i == 0 ? "(start)" : "(end)") : id;
    if (arrow == std::string::npos) break;
    named += " -> ";
    from = arrow + 4;
  }
  d.set(d.kind, "%s", named.c_str());
}

} // namespace

int roomfor(const std::string &file) {
  int n = formatof(file) == fileformat::json ? peekproject(file.c_str())
                                             : peekactivities(file.c_str());
  std::error_code e;
  const std::uintmax_t bytes = std::filesystem::file_size(file, e);
  if (!e && n > 0 && bytes < static_cast<std::uintmax_t>(n)) n = static_cast<int>(bytes);
  return n;
}

int capacityfor(const std::vector<std::string> &files) {
  int capacity = 1000;
  for (const std::string &f : files) capacity = std::max(capacity, roomfor(f));
  return capacity;
}

std::string instancename(const std::string &path) {
  return std::filesystem::path(path).stem().string();
}

bool readany(const std::string &file, project &p, projectinfo &info, diagnosis &d) {
  info = projectinfo{};
  if (formatof(file) == fileformat::json) return readproject(file.c_str(), p, info, d);
  return readtables(file.c_str(), p, d);
}

bool prepareinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                     diagnosis &d) {
  const bool projectfile = formatof(file) == fileformat::json;
  u.given = projectfile || !t.cashflows.empty();
  u.pctneg = t.pctneg;
  if (!projectfile) {
    // One draw pair per activity in index order, as the program draws, from
    // the program's seed 0 unless --cashflow-seed says otherwise.
    cashrng g;
    g.seed(static_cast<std::uint32_t>(t.cashseed));
    for (int i = 0; i < p.nract; ++i) drawcashflow(p, g, i, t.pctneg, nullptr);
    if (!t.cashflows.empty() && !readcashflows(t.cashflows.c_str(), p, d)) return false;
  }
  u.interest = t.fixedinterest ? t.interest : u.info.hasinterest ? u.info.interest : t.interest;

  if (!earlystarts(p, d)) {
    if (projectfile) nameactivities(u.info, d);
    return false;
  }
  // The offset is taken from the earliest end as read, whatever the deadline.
  if (!startsatzero(p, d) || !endfromzero(p, "as read", d)) return false;
  const int rawend = p.st[p.nract - 1];
  normlags(p);

  // The earliest end that the search will meet, once the lags are normalised;
  // the earliest starts as read are put back, as the program leaves them.
  std::vector<int> asread(p.st.begin(), p.st.begin() + p.nract);
  for (int i = 0; i < p.nract; ++i) p.st[i] = nostart;
  p.st[0] = 0;
  bool cyclefree = relaxstarts(p, d);
  if (cyclefree && (!startsatzero(p, d) || !endfromzero(p, "once the lags are normalised", d)))
    return false;
  u.earliestend = p.st[p.nract - 1];
  for (int i = 0; i < p.nract; ++i) p.st[i] = asread[static_cast<std::size_t>(i)];
  if (!cyclefree) {
    if (projectfile) nameactivities(u.info, d);
    return false;
  }

  u.deadlineknown = true;
  u.deadline = p.deadline = t.fixeddeadline      ? t.deadline
                            : u.info.hasdeadline ? u.info.deadline
                                                 : rawend + t.offset;
  u.offset = u.deadline - rawend;
  return true;
}

bool loadinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                  diagnosis &d) {
  u = instancesetup{};
  bool read = readany(file, p, u.info, d);
  if (read || d.kind == toomany) u.activities = p.nract;
  return read && prepareinstance(file, t, p, u, d) && setdeadline(p, u, u.deadline, d);
}
