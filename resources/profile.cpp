#include "resources/profile.h"

#include <algorithm>

namespace quorrel {

std::string resourcelabel(const std::vector<std::string> &names, int k) {
  if (k >= 0 && k < static_cast<int>(names.size())) return "\"" + names[k] + "\"";
  return std::to_string(k + 1);
}

namespace {

bool uses(const project &p, int i) {
  if (p.dur[i] <= 0) return false;
  for (int k = 0; k < p.nrren; ++k)
    if (p.demand(i, k) != 0) return true;
  return false;
}

// The events of st in time order, a finish before a start at the same time:
// an activity that finishes at t frees its units for one that starts at t.
void sortevents(const project &p, const int *st, profilework &w) {
  w.events.clear();
  for (int i = 0; i < p.nract; ++i)
    if (uses(p, i)) {
      w.events.push_back({st[i], i + 1});
      w.events.push_back({st[i] + p.dur[i], -(i + 1)});
    }
  std::sort(w.events.begin(), w.events.end(),
            [](const profilework::event &a, const profilework::event &b) {
              return a.time < b.time || (a.time == b.time && a.activity < b.activity);
            });
}

// Moves the sweep over the events at one time: `running` holds the activities
// that run just after it, `usage` what they use.
void applyevents(const project &p, profilework &w, std::size_t &e) {
  const int t = w.events[e].time;
  for (; e < w.events.size() && w.events[e].time == t; ++e) {
    const int a = w.events[e].activity;
    const int i = a > 0 ? a - 1 : -a - 1;
    const int sign = a > 0 ? 1 : -1;
    for (int k = 0; k < p.nrren; ++k) w.usage[k] += sign * p.demand(i, k);
    if (a > 0) {
      w.at[i] = static_cast<int>(w.running.size());
      w.running.push_back(i);
    } else {
      const int last = w.running.back();
      w.running[w.at[i]] = last;
      w.at[last] = w.at[i];
      w.running.pop_back();
    }
  }
}

void startsweep(const project &p, profilework &w) {
  w.running.clear();
  w.at.resize(static_cast<std::size_t>(p.nract));
  w.usage.assign(static_cast<std::size_t>(p.nrren), 0);
}

} // namespace

bool findoverload(const project &p, const int *st, profilework &w, overload &o) {
  sortevents(p, st, w);
  startsweep(p, w);
  bool found = false;
  std::size_t best = 0;
  for (std::size_t e = 0; e < w.events.size();) {
    const int t = w.events[e].time;
    bool started = false;
    for (std::size_t f = e; f < w.events.size() && w.events[f].time == t; ++f)
      started = started || w.events[f].activity > 0;
    applyevents(p, w, e);
    if (!started) continue; // an overload only begins where an activity starts
    for (int k = 0; k < p.nrren; ++k) {
      if (w.usage[k] <= p.cap[k]) continue;
      w.users.clear();
      for (int i : w.running)
        if (p.demand(i, k) > 0) w.users.push_back(i);
      std::sort(w.users.begin(), w.users.end(), [&](int a, int b) {
        return p.demand(a, k) > p.demand(b, k) || (p.demand(a, k) == p.demand(b, k) && a < b);
      });
      // Largest demands first: the fewest that exceed the capacity, and
      // minimal, since leaving out any one leaves at most the sum without the
      // last, which fits.
      std::size_t size = 0;
      for (int sum = 0; sum <= p.cap[k]; ++size) sum += p.demand(w.users[size], k);
      if (found && size >= best) continue;
      found = true;
      best = size;
      o.time = t;
      o.resource = k;
      o.set.assign(w.users.begin(), w.users.begin() + static_cast<std::ptrdiff_t>(size));
      if (best == 2) return true; // no set is smaller
    }
  }
  return found;
}

std::string demandfault(const project &p, const std::vector<std::string> &names) {
  for (int k = 0; k < p.nrren; ++k)
    if (p.cap[k] < 0)
      return "resource " + resourcelabel(names, k) + " has the negative capacity " +
             std::to_string(p.cap[k]);
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrren; ++k) {
      const int r = p.demand(i, k);
      if (r < 0)
        return "activity " + std::to_string(i + 1) + " has the negative demand " +
               std::to_string(r) + " of resource " + resourcelabel(names, k);
      if (p.dur[i] > 0 && r > p.cap[k])
        return "activity " + std::to_string(i + 1) + " needs " + std::to_string(r) +
               " of resource " + resourcelabel(names, k) + ", more than its capacity " +
               std::to_string(p.cap[k]);
    }
  return "";
}

std::string unusedresources(const project &p, const std::vector<std::string> &names) {
  std::string list;
  int count = 0;
  for (int k = 0; k < p.nrren; ++k) {
    bool used = false;
    for (int i = 0; i < p.nract && !used; ++i) used = p.dur[i] > 0 && p.demand(i, k) > 0;
    if (used) continue;
    list += (count++ == 0 ? "" : ", ") + resourcelabel(names, k);
  }
  if (count == 0) return "";
  return std::string(count == 1 ? "resource " : "resources ") + list +
         (count == 1 ? " is" : " are") + " used by no activity";
}

bool checkschedule(const project &p, const int *st, std::string &why) {
  const int end = p.nract - 1;
  if (st[0] != 0) {
    why = "activity 1 starts at " + std::to_string(st[0]) + ", not at 0";
    return false;
  }
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int j = p.suc(i)[k], lag = p.lag(i)[k];
      if (lag == nolag || st[j] >= st[i] + lag) continue;
      why = "activity " + std::to_string(j + 1) + " starts at " + std::to_string(st[j]) +
            ", before " + std::to_string(st[i] + lag) + " that the relation from activity " +
            std::to_string(i + 1) + " asks";
      return false;
    }
  if (st[end] > p.deadline) {
    why = "the end starts at " + std::to_string(st[end]) + ", after the deadline " +
          std::to_string(p.deadline);
    return false;
  }
  profilework w;
  sortevents(p, st, w);
  startsweep(p, w);
  for (std::size_t e = 0; e < w.events.size();) {
    const int t = w.events[e].time;
    applyevents(p, w, e);
    for (int k = 0; k < p.nrren; ++k) {
      if (w.usage[k] <= p.cap[k]) continue;
      std::vector<int> list;
      for (int i : w.running)
        if (p.demand(i, k) > 0) list.push_back(i);
      std::sort(list.begin(), list.end());
      std::string names;
      for (std::size_t n = 0; n < list.size(); ++n)
        names += (n == 0                 ? ""
                  : n + 1 == list.size() ? " and "
                                         : ", ") +
                 std::string("activity ") + std::to_string(list[n] + 1);
      why = names + " use " + std::to_string(w.usage[k]) + " of resource " + std::to_string(k + 1) +
            " at time " + std::to_string(t) + ", above its capacity " + std::to_string(p.cap[k]);
      return false;
    }
  }
  return true;
}

} // namespace quorrel
