// The instance file: plain text of whitespace-separated integers.
//
//   activity count, resource count, the project's resource values (the
//   capacities), then per activity (file numbers 1..nract): duration, its
//   resource values (the demands),
//   successor count m, and m relations of four numbers each:
//   successor number, lag kind (1 minimal, 2 maximal), lag type
//   (1 SS, 2 SF, 3 FS, 4 FF), lag value.
//
// The file is read once, in two passes: the first checks it whole, takes the
// durations and keeps the numbers of the relations, the second converts the
// kept relations, so every duration is known when the first relation is
// converted into a start-to-start lag.
#pragma once

#include "instance/failure.h"
#include "instance/numberreader.h"
#include "instance/project.h"
#include "instance/relation.h"

namespace quorrel {

// The start-to-start lag that a relation from i to j gives, and the pair it
// goes to: a minimal lag to i -> j, a maximal lag to the reverse pair j -> i.
// False for another kind or type, which gives none.
inline bool startlag(const project &p, int i, int j, lagkind kind, lagtype type, int lag,
                     project::pairlag &out) {
  if (kind == lagkind::minimal) {
    switch (type) {
    case lagtype::ss: out = {i, j, lag}; return true;                       // S_j >= S_i + L
    case lagtype::sf: out = {i, j, lag - p.dur[j]}; return true;            // S_j + d_j >= S_i + L
    case lagtype::fs: out = {i, j, lag + p.dur[i]}; return true;            // S_j >= S_i + d_i + L
    case lagtype::ff: out = {i, j, lag - p.dur[j] + p.dur[i]}; return true; // F_j >= F_i + L
    default: return false;
    }
  }
  if (kind == lagkind::maximal) {
    switch (type) {
    case lagtype::ss: out = {j, i, -lag}; return true;                      // S_j <= S_i + L
    case lagtype::sf: out = {j, i, p.dur[j] - lag}; return true;            // S_j + d_j <= S_i + L
    case lagtype::fs: out = {j, i, -lag - p.dur[i]}; return true;           // S_j <= S_i + d_i + L
    case lagtype::ff: out = {j, i, p.dur[j] - p.dur[i] - lag}; return true; // F_j <= F_i + L
    default: return false;
    }
  }
  return false;
}

// Turns one relation of activity i to successor j into a minimal start-to-start
// lag and gives it to the matching pair (project::addlag): a minimal lag to
// i -> j, a maximal lag to the reverse pair j -> i; other kinds and types give
// nothing. Inline, as the readers call it once per relation.
inline void addrelation(project &p, int i, int j, lagkind kind, lagtype type, int lag) {
  project::pairlag l;
  if (startlag(p, i, j, kind, type, lag, l)) p.addlag(l.tail, l.head, l.value);
}


// Reads an instance through `in`, which is open at its first byte. Returns true
// when nract, nrres, dur, the network (successor lists and lags) and the
// resources (every resource type of the file counts as renewable) hold the
// instance. Otherwise `d` says why: toomany (then only nract and nrres
// changed) or badfile.
// The reader is closed on return.
bool readgpr(project &p, numberreader &in, diagnosis &d);

} // namespace quorrel
