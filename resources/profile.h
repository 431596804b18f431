// The resource profile of a schedule: what the activities running at each
// time use of each renewable resource, against its capacity.
//
// Activity i runs during [st[i], st[i] + dur[i]); one of duration 0 runs at no
// time and uses nothing. The profile is swept over the starts and finishes of
// the activities, so its cost grows with the activities, not with the length
// of the schedule.
#pragma once

#include <string>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// An overload of resource `resource` at time `time`, and the fewest activities
// running then whose demands alone exceed the capacity: a minimal forbidden
// set (each proper subset of it fits).
struct overload {
  int time = 0;
  int resource = -1;
  std::vector<int> set; // by demand, largest first (ties: lower index first)
};

// The working tables of a sweep, grown with the largest project swept.
struct profilework {
  struct event {
    int time, activity; // activity + 1 at a start, -(activity + 1) at a finish
  };
  std::vector<event> events;
  std::vector<int> running, at, usage, users;
};

// The overload with the smallest minimal forbidden set over every time and
// resource (ties: the earliest time, then the lowest resource); false when
// st meets every capacity.
bool findoverload(const project &p, const int *st, profilework &w, overload &o);

// Every overload of st, one per distinct minimal forbidden set, smallest sets
// first, then by time and resource.
void findoverloads(const project &p, const int *st, profilework &w, std::vector<overload> &list);

// True, with the reason in `d` (infeasible), when the project cannot meet its
// capacities whatever the schedule: an activity whose demand lies above a
// capacity (or is negative), or a negative capacity.
bool demandfault(const project &p, const std::vector<std::string> &names, diagnosis &d);

// The resources that no activity uses, as a note, or "".
std::string unusedresources(const project &p, const std::vector<std::string> &names);

// Checks the schedule st against the project's relations (every listed arc
// with a lag), the start of activity 0 at 0, the deadline of the end activity
// and the capacity of every resource at every time, without any part of the
// search. True when it meets them all; otherwise `why` names the first fault.
bool checkschedule(const project &p, const int *st, diagnosis &why);

// The name of resource k in messages: its id from a project file, else its
// number from 1.
std::string resourcelabel(const std::vector<std::string> &names, int k);

} // namespace quorrel
