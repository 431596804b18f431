// How the tool names an activity to its user: by the file's own number (a
// .gpr or .sm file counts from 1, a .sch file from 0), and a project file's
// by its id, with the start and end that the reader adds when the file names
// none (their id is "") as "(start)" and "(end)". The schedule, the
// messages, the check, the cash-flow CSV and the Gantt chart all name
// activities so.
#pragma once

#include <string>

#include "instance/projectmodel.h"

namespace quorrel {

// The label of the project file's activity at `index` whose id is `id`.
inline std::string activitylabel(const std::string &id, int index) {
  if (!id.empty()) return id;
  return index == 0 ? "(start)" : "(end)";
}

// The activity at `index` of a file read with `info`: its id, else its number.
inline std::string activityname(const projectinfo &info, int index) {
  if (info.id.empty()) return std::to_string(index + info.firstnumber);
  return activitylabel(info.id[static_cast<std::size_t>(index)], index);
}

} // namespace quorrel
