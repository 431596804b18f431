/*
 * Sweeps a schedule's starts and finishes in time order to compare resource use with capacity. A
 * sweep sorts the events, resets the running tables, then applies the events one time at a time;
 * use is constant between events, so looking once after each time covers the whole schedule. One
 * sweep collects the small sets of activities that overload a resource, for the search to branch
 * on; another accepts or rejects a given schedule. The other functions screen demands and
 * capacities and word messages.
 */
#include "resources/profile.h"

#include <algorithm>

namespace quorrel {

std::string resourcelabel(const std::vector<std::string> &names, int k) {
  if (k >= 0 && k < static_cast<int>(names.size())) return "\"" + names[k] + "\"";
  return std::to_string(k + 1);
}

namespace {

// An activity of duration 0 must stay out of the sweep: its finish would sort before its own start
// and be removed from `running` before it was put there.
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
      // The index is shifted by one so that activity 0 also has a sign: 1 at its start, -1 at its
      // finish.
      w.events.push_back({st[i], i + 1});
      w.events.push_back({st[i] + p.dur[i], -(i + 1)});
    }
  std::sort(w.events.begin(), w.events.end(),
            [](const profilework::event &a, const profilework::event &b) {
              // Finishes are negative and so sort first: at time 5, the finish of activity 2 (-3)
              // comes before the start of activity 0 (1).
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
      // Removal in constant time: the last entry fills the gap. Taking 4 out of {4, 7, 9} leaves
      // {9, 7} with at[9] = 0, so `running` is in no useful order.
      const int last = w.running.back();
      w.running[w.at[i]] = last;
      w.at[last] = w.at[i];
      w.running.pop_back();
    }
  }
}

void startsweep(const project &p, profilework &w) {
  w.running.clear();
  // Old entries may stay, as a start writes at[i] before the finish of i reads it.
  w.at.resize(static_cast<std::size_t>(p.nract));
  w.usage.assign(static_cast<std::size_t>(p.nrren), 0);
}

} // namespace

void findoverloads(const project &p, const int *st, profilework &w, std::vector<overload> &list) {
  list.clear();
  sortevents(p, st, w);
  startsweep(p, w);
  for (std::size_t e = 0; e < w.events.size();) {
    const int t = w.events[e].time;
    bool started = false;
    // Looks ahead without moving `e`, which applyevents then takes past this time.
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
      // With capacity 5 and demands 4, 3, 2 the sum goes 4, 7 and stops at two activities. The
      // loop stays inside `users` because their demands add up to at least the usage, which is
      // above the capacity.
      for (int sum = 0; sum <= p.cap[k]; ++size) sum += p.demand(w.users[size], k);
      overload o{t, k,
                 std::vector<int>(w.users.begin(),
                                  w.users.begin() + static_cast<std::ptrdiff_t>(size))};
      bool seen = false;
      // A set met again keeps the time and resource where it was first found.
      for (const overload &x : list) seen = seen || x.set == o.set;
      if (!seen) list.push_back(std::move(o));
    }
  }
  // Stable, so sets of equal size stay in sweep order, by time and then resource.
  std::stable_sort(list.begin(), list.end(), [](const overload &a, const overload &b) {
    return a.set.size() < b.set.size();
  });
}

bool findoverload(const project &p, const int *st, profilework &w, overload &o) {
  std::vector<overload> list;
  findoverloads(p, st, w, list);
  if (list.empty()) return false;
  o = list.front();
  return true;
}

bool demandfault(const project &p, const std::vector<std::string> &names, diagnosis &d) {
  for (int k = 0; k < p.nrren; ++k)
    if (p.cap[k] < 0) {
      d.set(failure::infeasible, "resource %s has the negative capacity %d",
            resourcelabel(names, k).c_str(), p.cap[k]);
      return true;
    }
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrren; ++k) {
      const int r = p.demand(i, k);
      // A demand above the capacity is accepted at duration 0, since the activity never runs; a
      // negative demand is refused at any duration.
      if (r >= 0 && (p.dur[i] <= 0 || r <= p.cap[k])) continue;
      d.begin(failure::infeasible);
      d.name(i);
      if (r < 0)
        d.say(" has the negative demand %d of resource %s", r, resourcelabel(names, k).c_str());
      else
        d.say(" needs %d of resource %s, more than its capacity %d", r,
              resourcelabel(names, k).c_str(), p.cap[k]);
      return true;
    }
  return false;
}

std::string unusedresources(const project &p, const std::vector<std::string> &names) {
  std::string list;
  int count = 0;
  for (int k = 0; k < p.nrren; ++k) {
    bool used = false;
    // Demand from an activity of duration 0 does not count as use.
    for (int i = 0; i < p.nract && !used; ++i) used = p.dur[i] > 0 && p.demand(i, k) > 0;
    if (used) continue;
    list += (count++ == 0 ? "" : ", ") + resourcelabel(names, k);
  }
  if (count == 0) return "";
  return std::string(count == 1 ? "resource " : "resources ") + list +
         (count == 1 ? " is" : " are") + " used by no activity";
}

bool checkschedule(const project &p, const int *st, diagnosis &why) {
  const int end = p.nract - 1;
  if (st[0] != 0) {
    why.begin(failure::infeasible);
    why.name(0);
    why.say(" starts at %d, not at 0", st[0]);
    return false;
  }
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int j = p.suc(i)[k], lag = p.lag(i)[k];
      // A negative lag sets a latest start: -4 from i to j lets i start at most 4 after j. The
      // test for nolag comes first, so that it never enters the sum.
      if (lag == nolag || st[j] >= st[i] + lag) continue;
      why.begin(failure::infeasible);
      why.name(j);
      why.say(" starts at %d, before %d that the relation from ", st[j], st[i] + lag);
      why.name(i);
      why.say(" asks");
      return false;
    }
  if (st[end] > p.deadline) {
    why.set(failure::infeasible, "the end starts at %d, after the deadline %d", st[end],
            p.deadline);
    return false;
  }
  profilework w;
  sortevents(p, st, w);
  startsweep(p, w);
  for (std::size_t e = 0; e < w.events.size();) {
    const int t = w.events[e].time;
    // Unlike findoverloads, this tests the capacities after every event time, whether or not an
    // activity starts there.
    applyevents(p, w, e);
    for (int k = 0; k < p.nrren; ++k) {
      if (w.usage[k] <= p.cap[k]) continue;
      std::vector<int> list;
      for (int i : w.running)
        if (p.demand(i, k) > 0) list.push_back(i);
      // Sorted by index, so the message does not depend on the order that removals left in
      // `running`.
      std::sort(list.begin(), list.end());
      why.begin(failure::infeasible);
      for (std::size_t n = 0; n < list.size(); ++n) {
        why.say("%s", n == 0 ? "" : n + 1 == list.size() ? " and " : ", ");
        why.name(list[n]);
      }
      why.say(" use %d of resource %d at time %d, above its capacity %d", w.usage[k], k + 1, t,
              p.cap[k]);
      return false;
    }
  }
  return true;
}

} // namespace quorrel
