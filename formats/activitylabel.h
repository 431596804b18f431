// How the tool names a project file's activity to its user: by its id, and
// the start and end that the reader adds when the file names none (their id
// is "") by "(start)" and "(end)". The schedule, the messages, the check and
// the Gantt chart all name activities so.
#pragma once

#include <string>

namespace quorrel {

// The label of the activity at `index` whose id is `id`.
inline std::string activitylabel(const std::string &id, int index) {
  if (!id.empty()) return id;
  return index == 0 ? "(start)" : "(end)";
}

} // namespace quorrel
