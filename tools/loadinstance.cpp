/*
 * Turns an instance file into a project ready to solve, and records the deadline, offset, interest
 * and cash flow choices in an instancesetup. Data goes from readany through the preparation to a
 * deadline check, and the first step to fail ends the chain with its reason in the diagnosis. To
 * try several deadlines, a caller can prepare once, copy the project and setup, and call
 * setdeadline on each copy.
 */
#include "tools/loadinstance.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/activitylabel.h"
#include "formats/readcashflows.h"
#include "instance/prepare.h"

namespace quorrel {

// Offset and deadline move by the same amount, so their difference stays fixed: deadline 40 with
// offset 10, set to 45, gives offset 15. The offset comes first because it needs the old
// u.deadline. The new values stay in place even when the result is false.
bool setdeadline(project &p, instancesetup &u, int deadline, diagnosis &d) {
  u.offset += deadline - u.deadline;
  u.deadline = deadline;
  p.deadline = deadline;
  if (u.earliestend <= deadline) return true;
  d.set(infeasible, "the deadline cannot be met: the earliest end is %d", u.earliestend);
  return false;
}


void nameactivities(const projectinfo &info, diagnosis &d) {
  if (info.id.empty()) return;
  const int n = static_cast<int>(info.id.size());
  // File number 7 takes info.id[6]; one outside 1..n stays a plain number.
  auto label = [&](long k) { // k: the file number, index + 1
    if (k < 1 || k > n) return std::to_string(k);
    return activitylabel(info.id[static_cast<std::size_t>(k - 1)], static_cast<int>(k - 1));
  };
  const std::string in = d.reason;
  std::string out;
  std::size_t at = 0;
  const std::string lead = "a cycle of positive length: ";
  if (in.rfind(lead, 0) == 0) { // "3 -> 2 -> 3": the ids alone
    out = lead;
    at = lead.size();
    while (at < in.size() && std::isdigit(static_cast<unsigned char>(in[at])) != 0) {
      char *end = nullptr;
      out += label(std::strtol(in.c_str() + at, &end, 10));
      at = static_cast<std::size_t>(end - in.c_str());
      // Text after the cycle's last number is left to the loop below.
      if (in.compare(at, 4, " -> ") != 0) break;
      out += " -> ";
      at += 4;
    }
  }
  // "activity 7" and "file number 7" elsewhere: the id in quotes.
  while (at < in.size()) {
    bool named = false;
    for (const std::string w : {"file number ", "activity "}) {
      std::size_t digits = at + w.size();
      // A digit must follow the prefix, so strtol moves forward and other uses of the word are
      // copied unchanged.
      if (in.compare(at, w.size(), w) != 0 || digits >= in.size() ||
          std::isdigit(static_cast<unsigned char>(in[digits])) == 0)
        continue;
      char *end = nullptr;
      out += "activity \"" + label(std::strtol(in.c_str() + digits, &end, 10)) + "\"";
      at = static_cast<std::size_t>(end - in.c_str());
      named = true;
      break;
    }
    if (!named) out += in[at++];
  }
  d.set(d.kind, "%s", out.c_str());
}

std::string instancename(const std::string &path) {
  return std::filesystem::path(path).stem().string();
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
  if (!w.keep && !t.cashflows.empty() && !readcashflows(t.cashflows.c_str(), p.nract, w.given, d))
    return false;
  // A fixed rate wins over the file's own; t.interest is also the fallback.
  u.interest = t.fixedinterest ? t.interest : u.info.hasinterest ? u.info.interest : t.interest;
  // The offset is taken from the earliest end as read, whatever the deadline.
  w.fixeddeadline = t.fixeddeadline || u.info.hasdeadline;
  w.deadline = t.fixeddeadline ? t.deadline : u.info.deadline;
  w.offset = t.offset;
  w.marks = formatof(file).marks;
  w.normalised = true;
  preparedtimes out;
  if (!prepare(p, w, out, d)) return false;
  u.earliestend = out.earliestend;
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

bool loadinstance(const std::string &file, const toolparams &t, project &p, instancesetup &u,
                  diagnosis &d) {
  u = instancesetup{};
  bool read = readany(file, p, u.info, d);
  if (read || d.kind == toomany) u.activities = p.nract;
  // Passing u.deadline back moves the offset by 0, which leaves setdeadline's check against the
  // earliest end.
  return read && prepareinstance(file, t, p, u, d) && setdeadline(p, u, u.deadline, d);
}

} // namespace quorrel
