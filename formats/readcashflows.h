// Given cash flows for an instance file: a CSV file of "activity,cashflow"
// lines, the activity numbered as in the instance file (1 is the dummy start),
// the cash flow any finite number. The first line may be a header (a first
// field that is not a whole number); blank lines and blanks around a field
// are ignored; an activity not listed gets 0.
#pragma once

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// Replaces cf[0..nract-1] with the cash flows of `path`. False, with the
// reason (naming the line) in `d`, when the file cannot be read or a line is
// faulty; cf is then unchanged.
bool readcashflows(const char *path, project &p, diagnosis &d);

} // namespace quorrel
