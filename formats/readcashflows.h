// Given cash flows for an instance file: a CSV file of "activity,cashflow"
// lines, the activity numbered as in the instance file (a .gpr or .sm file
// from 1, a .sch file from 0: the number of its dummy start), the cash flow
// any decimal number. The first line may be a header (two fields that are not
// numbers, the first beginning with a letter); blank lines and blanks around
// a field are ignored; an activity not listed gets 0. A file without one
// cash flow is refused.
#pragma once

#include <string>
#include <vector>

#include "instance/failure.h"

namespace quorrel {

// The cash flows of `path` for an instance of nract activities numbered from
// `first`, one per activity in `cf`. False, with the reason (naming the line)
// in `d`, when the file cannot be read or a line is faulty; cf is then
// unchanged. `note`: empty, or the line for standard error when the file
// leaves out an activity other than the first and the last ("c.csv: 13 of 15
// activities given; the others have cash flow 0").
bool readcashflows(const char *path, int nract, int first, std::vector<double> &cf,
                   std::string &note, diagnosis &d);

// Whether `path` can be read as a cash-flow file, before any instance is read
// for it: false, with the reason naming it, when it is missing, no regular
// file, or UTF-16 text.
bool cashflowfile(const char *path, diagnosis &d);

} // namespace quorrel
