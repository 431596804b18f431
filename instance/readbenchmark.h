// Readers of the field's standard benchmark formats, into the same project
// tables and through the same lag conversion as the instance files:
//   .sch  networks with minimal and maximal time lags: the arc i -> j with lag L
//         becomes a relation of kind 1, type 1 (start-to-start), value L.
//   .sm   finish-to-start precedences: each becomes kind 1, type 3, value 0.
#pragma once

#include <vector>

#include "instance/failure.h"
#include "instance/project.h"

namespace quorrel {

// Each fills nract, nrres, dur and the network as readgpr does, and the
// renewable resources: the file's first resource types, as many as its header
// counts renewable (the others are left out of the tables). Cash flows,
// earliest starts and the deadline are the caller's. False, with the reason in
// `d` (notfound, toomany or badfile), when the file cannot be used.
bool readsch(project &p, const char *path, diagnosis &d);
bool readsm(project &p, const char *path, diagnosis &d);

// Activity count of a .sch, .sm or .gpr file (the instance file's header is
// read as the benchmark files' are) without reading it whole, the dummies
// included; -1 when the file cannot be opened or its header not read. Lets a
// tool size its tables.
int peeksch(const char *path);
int peeksm(const char *path);
int peekgpr(const char *path);

// The resource data of a benchmark file, which the project tables leave out:
// nrres capacities, and nrres requests per activity (row i at i * nrres).
// nrres counts every resource type of the file, renewable or not.
struct benchmarkresources {
  std::vector<int> capacity;
  std::vector<int> request;
};

// As above, and the resource data into `r` (left empty on failure).
bool readsch(project &p, const char *path, diagnosis &d, benchmarkresources &r);
bool readsm(project &p, const char *path, diagnosis &d, benchmarkresources &r);

} // namespace quorrel
