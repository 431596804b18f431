// Given cash flows for an instance file: a CSV file of "activity,cashflow"
// lines, the activity numbered as in the instance file (1 is the dummy start),
// the cash flow any finite number. The first line may be a header (a first
// field that is not a whole number); blank lines and blanks around a field
// are ignored; an activity not listed gets 0.
#pragma once

#include <vector>

#include "instance/failure.h"

namespace quorrel {

// The cash flows of `path` for an instance of nract activities, one per
// activity in `cf`. False, with the reason (naming the line) in `d`, when the
// file cannot be read or a line is faulty; cf is then unchanged.
bool readcashflows(const char *path, int nract, std::vector<double> &cf, diagnosis &d);

} // namespace quorrel
