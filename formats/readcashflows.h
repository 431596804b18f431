// Given cash flows for an instance file: a CSV file of "activity,cashflow"
// lines, the activity numbered as in the instance file (a .gpr or .sm file
// from 1, a .sch file from 0: the number of its dummy start), the cash flow
// any finite number. The first line may be a header (a first
// field that is not a whole number); blank lines and blanks around a field
// are ignored; an activity not listed gets 0.
#pragma once

#include <vector>

#include "instance/failure.h"

namespace quorrel {

// The cash flows of `path` for an instance of nract activities numbered from
// `first`, one per activity in `cf`. False, with the reason (naming the line)
// in `d`, when the file cannot be read or a line is faulty; cf is then
// unchanged.
bool readcashflows(const char *path, int nract, int first, std::vector<double> &cf, diagnosis &d);

} // namespace quorrel
