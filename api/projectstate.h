// The state behind one quorrel::Project: what the caller built, the tables it
// is solved in, and what changed since they were last prepared.
//
//   model     the activities in the order added, the relations in the order
//             added (removed ones taken out), the ends, the deadline and the
//             rate: exactly what a project file holds, and read as one is
//   relid     the id of each relation of the model, increasing
//   nextid    the id the next relation gets
//   offset    the deadline when the model has none: the earliest end plus this
//   numbered  failures name activities by their file numbers (index + 1), as
//             for an instance file that `read` took; otherwise by their ids,
//             which are the indices for a project built in memory
//   names     the activities' names, in index order
//   marks     the preparation takes the start marks as numbers, as for the
//             instance file that `read` took; a project, in memory or read
//             from a project file, has none (instance/prepare.h)
//
// The tables, sized for the largest model so far:
//   p, s      the project tables and the search state of the solves
//   optimum   the last optimum, from which a warm solve starts
//   u         what the preparation found (deadline, earliest end, rate)
//   index     the index in the tables of each activity of the model
//   asread    the earliest starts as read, where every cold solve begins
//   ready     p and u hold the model as prepared, with the changes below
//             still to be applied; false after a change of the activities or
//             the ends, or a preparation that failed
//   patchable the normalisation raised no lag and no lag lies off the lists:
//             the lags as read are the normalised ones, so one relaxation
//             gives the earliest starts of both, and a relation added or
//             removed may be applied to the tables as they are (patch.cpp)
//   stale     asread, u.earliestend and u.offset are of a network before the
//             one the tables hold (a patched one that had no schedule)
//   scratch   a schedule put aside, by index
//   queue, inqueue        a first-in first-out queue of activities
//   newarc, nrnew, lowered  what the last patch did: the arcs it added (the
//             first two), their number, and whether it took any out
//   held      a failure of `read`'s preparation, the answer of the next solve
//             while nothing changes
//
// What changed since the last solve (cleared by every solve):
//   changed.network     an activity or a resource was added, the ends or a demand set
//   changed.added, changed.removed  the ids of the relations added and removed
//   changed.gone        the relations removed, in the order of changed.removed
//   changed.cashflows   the activities whose cash flow was set, in call order
//   changed.deadline, changed.interest
//
// The last solve:
//   optimal   it ended optimal; with nothing changed since, verify checks it
#pragma once

#include <string>
#include <vector>

#include "formats/loadinstance.h"
#include "instance/failure.h"
#include "instance/project.h"
#include "instance/projectmodel.h"
#include "quorrel/quorrel.h"
#include "search/searchstate.h"
#include "search/warmsolve.h"

namespace quorrel {

struct Project::Impl {
  explicit Impl(int capacity = 1000) : p(capacity), s(capacity), optimum(capacity) {}

  projectmodel model;
  std::vector<int> relid;
  int nextid = 0;
  int offset = 0;
  bool numbered = false;
  bool marks = false;
  std::vector<std::string> names;

  project p;
  searchstate s;
  warmstart optimum;
  instancesetup u;
  std::vector<int> index, asread, scratch, queue;
  std::vector<char> inqueue;
  bool ready = false;
  bool patchable = false;
  bool stale = false;
  project::pairlag newarc[2] = {};
  int nrnew = 0;
  bool lowered = false;
  bool holding = false;
  diagnosis held;

  struct changes {
    bool network = false, deadline = false, interest = false;
    std::vector<int> added, removed, cashflows;
    std::vector<modelrelation> gone;
    bool any() const {
      return network || deadline || interest || !added.empty() || !removed.empty() ||
             !cashflows.empty();
    }
  } changed;

  bool optimal = false;

  // The position in model.rel of relation `id`, or -1.
  int relationat(int id) const;
  // Makes p and u the model as prepared, with every change applied; false,
  // with the reason in `d`, when the project cannot be solved as it is. For a
  // warm solve the relations added and removed may be patched into the tables
  // instead (`patched` then), which leaves the checks of the preparation to
  // settlepatch, after the solve.
  bool prepare(diagnosis &d, bool warm, bool &patched);
  // Applies the relations added and removed to the tables; false where that
  // is not sound, and the tables must be built again.
  bool patchnetwork();
  // The lag that the model's relations give the pair t -> h of the tables.
  int pairlag(int t, int h) const;
  // True, with the preparation's failure in `d`, when the one arc that the
  // patch added certainly leaves no schedule: it closes a cycle of positive
  // length or pushes activity 0. Then no solve is needed to say so.
  bool noschedule(diagnosis &d);
  // After a solve of patched tables: the earliest starts as read brought up
  // to date, and the failure the preparation would have given in place of
  // the solve's (`before` then). `solved` and the result are the solve's
  // otherwise.
  bool settlepatch(bool solved, diagnosis &d, bool &before);
  // Keeps what the preparation found, for the later solves.
  void keepprepared(bool raised);
  // `d` as the caller sees it: kind, activities by index, text.
  Failure failureof(const diagnosis &d) const;
};

} // namespace quorrel
