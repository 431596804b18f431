// Gantt charts of solved schedules, as SVG.
//
// One row per activity, in index order from the top: a bar from start to
// finish, coloured by the sign of the cash flow (a diamond marks an activity of
// no duration), a faint outline at the earliest start the search starts from,
// the deadline as a vertical line, and arrows along the tight relations that
// hold each activity where it is (a maximal lag dashed, forward in time, and
// ending in a bar). Rows are labelled with a project file's names
// or ids. The time axis is labelled at the top and the bottom. Rows shrink with
// the number of activities so the chart keeps its height; when they become too
// thin to label each one, every 2nd, 5th, 10th, ... row is labelled, and every
// bar still names its activity in its tooltip, which holds a name that is cut
// in its row whole. A chart that would grow taller than renderers take thins
// its rows to stay within it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/loadinstance.h"
#include "search/searchstate.h"
#include "tools/reports/calendar.h"

namespace quorrel {

struct ganttchart {
  std::string name; // the instance's path, for the title
  double npv;
  toolparams params;
  int nract, deadline;
  // The schedule: durations, cash flows and start times.
  const int *dur;
  const double *cf;
  const int *st;
  // The earliest starts once the lags are normalised, where the search starts:
  // each is a chain of lags from activity 0 and lies at or before its start.
  const int *earliest;
  bool given = false; // cash flows from the file, not drawn
  // What the file says of its activities: a project file's ids and names,
  // else the number of its first activity; rows show the name, else the id or
  // number (formats/activitylabel.h). nullptr: numbered from 1.
  const projectinfo *info = nullptr;
  // The tree arcs tail -> head of the final schedule: the relations that hold
  // each activity where it is; drawn as arrows up to 300 activities.
  const std::vector<std::pair<int, int>> *links = nullptr;
  // A schedule that meets resources: under the bars, the profile of each
  // resource of `resources` (what the running activities use, time unit by
  // time unit) with its capacity as a line; nullptr for none.
  const project *resources = nullptr;
  const std::vector<std::string> *resourcenames = nullptr; // a project file's ids
  // The unit of time and the dates of the axis (nullptr: time units, no dates).
  const calendar *cal = nullptr;
};

// The chart of the schedule just solved in `p` and `s`, titled with `name`
// and `shown`. The links are the live arcs of the search's tree, put into
// `links`, which the chart points at and so must outlive it.
ganttchart solvedchart(const std::string &name, const toolparams &shown, const project &p,
                       const searchstate &s, const instancesetup &u,
                       std::vector<std::pair<int, int>> &links);

// The chart as one SVG document.
std::string ganttsvg(const ganttchart &g);

} // namespace quorrel
