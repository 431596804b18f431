// A planner's project as plain lists: activities with a duration, a cash flow
// and a name, and relations of four types with minimal and maximal lags. The
// project file's reader fills one from its JSON text, the library's Project
// from its calls; buildproject turns either into the project tables, so that a
// project built in memory means exactly what the same project file means.
//
// A relation's difference (SS = S_to - S_from, SF = F_to - S_from, FS = S_to -
// F_from, FF = F_to - F_from, F = S + duration) is at least min and at most
// max. Without a start and an end among the activities, a dummy start is
// added at index 0, which precedes every activity, and a dummy end at the last
// index, which follows every activity; the activities take the indices 1.. in
// list order. With them, the start takes index 0, the end the last index, the
// others the indices between in list order, and nothing is added: the network
// means what an instance file with the same relations means.
//
// A minimal lag of a relation is the arc from -> to, a maximal lag the
// reversed arc to -> from, each listed where it leaves, in list order, and
// converted to a start-to-start lag as the instance reader converts its
// relations (of several on one pair the strongest holds). The added dummies'
// arcs come after the list's: the start's row lists every activity in list
// order, and each activity's row ends with its arc to the end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "instance/failure.h"
#include "instance/project.h"
#include "instance/relation.h"

namespace quorrel {

// Most a deadline may be from time 0 either way, in a file or an option.
constexpr int maxdeadline = 10000000;

// Most a deadline may lie after the earliest end, or before it.
constexpr int maxoffset = 1000000;

// Largest magnitude of a cash flow: far beyond any real project, and small
// enough that a sum of thousands of them stays exact to the cent.
constexpr double maxcashflow = 1e15;

// Largest magnitude of an interest rate per time unit.
constexpr double maxinterest = 10.0;

struct modelactivity {
  std::string id, name; // id: the text by which relations name it
  int dur = 0;
  double cf = 0.0;
  std::vector<std::pair<int, int>> demands = {}; // (position in the resource list, units)
};

// A renewable resource: `capacity` units in every time unit.
struct modelresource {
  std::string id;
  int capacity = 0;
};

// With neither min nor max, a relation lists the arc from -> to and gives it
// no lag, as an instance file's relation of a kind or type that has none: the
// arc takes part once normlags gives it one (into the end, or from the start).
struct modelrelation {
  int from = 0, to = 0; // positions in the activity list
  lagtype type = lagtype::fs;
  bool hasmin = false, hasmax = false;
  int min = 0, max = 0;
};

struct projectmodel {
  std::vector<modelresource> res;
  std::vector<modelactivity> act;
  std::vector<modelrelation> rel;
  bool hasdeadline = false, hasinterest = false;
  int deadline = 0;
  double interest = 0.0;
  int start = -1, end = -1; // positions in the activity list, -1 when not given
};

// What a project gives beyond the project tables.
struct projectinfo {
  std::vector<std::string> id;        // per index: the activity's id; "" for an added dummy
  std::vector<std::string> name;      // per index: its name; "" when it has none
  std::vector<std::string> resources; // per resource: its id
  bool hasdeadline = false;
  int deadline = 0;
  bool hasinterest = false;
  double interest = 0.0;
  int relations = 0;   // in the model
  int lags[2][4] = {}; // their minimal and maximal lags by type: SS, SF, FS, FF
  // The number that the file gives its first activity, where it numbers them
  // instead of naming them by ids: 1 in a .gpr or .sm file, 0 in a .sch file.
  int firstnumber = 1;
};

// The activities that the model makes, added dummies included.
int modelactivities(const projectmodel &m);

// The index of each activity of the list in the project tables.
std::vector<int> modelindex(const projectmodel &m);

// Fills nract, nrres, deadline (0), dur, cf, the network and the resources
// (every one renewable; an activity's demand not given is 0) from `m`, and
// `info`. False (toomany) when the model makes more activities than the tables
// hold; only nract is changed then.
bool buildproject(const projectmodel &m, project &p, projectinfo &info, diagnosis &d);

} // namespace quorrel
