// Earliest starts, the deadline and the normalisation of the lags.
#pragma once

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// Longest-path relaxation over the listed arcs i -> suc(i)[k] with weights
// lag(i)[k], from st[0] = 0 and st = nostart elsewhere as the caller set them.
// Each st[j] ends as the largest start value of any activity u (0 for activity
// 0, nostart for the others) plus the lags along any chain of listed arcs from u
// to j. The result does not depend on the scan order. Returns false, with the
// activities of a cycle of positive length in `d`, when there is no such value.
// It works in p.relax, where markorigin finds what it leaves.
// Taken one strongly connected component at a time, its cost is at most the
// arcs of each component times its size, plus the arcs between components.
bool relaxstarts(project &p, diagnosis &d);

// After relaxstarts has returned true from the start marks (st[0] = 0,
// nostart elsewhere): the activity whose mark the value st[j] is drawn from,
// along the chain of lags that gave it, or -1 when the chain starts at
// activity 0. A value drawn from a mark is no time the file gives, and no
// message shows one; whymark says instead, into d's reason, what leaves
// activity r (the index) with its mark, as the end of a sentence that names
// it: true when r is reached from activity 0 along arcs that carry a lag (it
// is placed too early), false when it is not reached.
int markorigin(project &p, int j);
bool whymark(project &p, int r, diagnosis &d);

// True when st[0] is still 0 after a relaxation from the start marks;
// otherwise false, with the reason in `d` (infeasible): lags into activity 0
// push it past the start of the project.
bool startsatzero(project &p, diagnosis &d);

// True when the end activity's value after a relaxation from the start marks
// comes from activity 0; otherwise false, with the reason in `d` (`lags` says
// which lags, "as read" for instance, and the reader's note is added):
// notconnected when its chain starts at an activity that activity 0 does not
// reach, else infeasible. The earliest end then is no time of the file; the
// instance files' rules take the deadline from it all the same, a project
// file's refuse it (prepare.h).
bool endfromzero(project &p, const char *lags, diagnosis &d);

// The earliest-start schedule of the lags as read. False when a cycle of
// positive length leaves no schedule (d says which).
bool earlystarts(project &p, diagnosis &d);

// For a network known to hold a cycle of positive length: false, with the
// cycle that earlystarts names in `d`, without the work by components that
// only finds that there is one. True when there is none after all; st and
// the origins are then not those of earlystarts.
bool namedcycle(project &p, diagnosis &d);

// Raises the lags of the arcs from activity 0 to at least 0 and those of the
// arcs into the end activity to at least the duration of their tail: nothing
// starts before the project starts or ends after it ends. True when it raised
// one: the lags as read and the normalised ones then differ.
bool normlags(project &p);

} // namespace quorrel
