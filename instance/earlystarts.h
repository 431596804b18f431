// Earliest starts, the deadline and the normalisation of the lags.
#pragma once

#include <cstdio>

#include "instance/cashflow.h"
#include "instance/failure.h"
#include "instance/project.h"

// Longest-path relaxation over the listed arcs i -> suc(i)[k] with weights
// dist(i,j), from st[0] = 0 and st = nostart elsewhere as the caller set them.
// Each st[j] ends as the largest start value of any activity u (0 for activity
// 0, nostart for the others) plus the lags along any chain of listed arcs from u
// to j. The result does not depend on the scan order. Returns false, with the
// activities of a cycle of positive length in `d`, when there is no such value.
bool relaxstarts(project &p, diagnosis &d);

// The earliest-start schedule of the lags as read. False when a cycle of
// positive length leaves no schedule (d says which).
bool earlystarts(project &p, diagnosis &d);

// Raises row 0 of dist to at least 0 and the end activity's column to at least
// the duration of the row's activity: nothing starts before the project starts
// or ends after it ends.
void normlags(project &p);

// What follows the reading of an instance, in this order: a cash flow for each
// activity from `g` (reseeded with 0 by the caller; listed when `listing` is
// open), the earliest starts, the deadline dlextra after the earliest end (the
// lags as read), then the normalised lags. False when a cycle of positive
// length leaves no schedule.
bool finishinstance(project &p, cashrng &g, int pctneg, int dlextra, std::FILE *listing,
                    diagnosis &d);
