// The input formats: how a file is recognised, the reader that takes it into
// the project tables, the activity count of its header (which sizes the
// tables before it is read) and what `check` counts of its relations. Every
// command of the tool, the library and the bench read their files through
// this table; the program reads its own instance files with readgpr alone.
//
// A new format is its reader, one entry of the table (inputformats.cpp) and
// its tests.
#pragma once

#include <string>
#include <vector>

#include "formats/readproject.h"
#include "instance/failure.h"
#include "instance/project.h"
#include "instance/relation.h"

namespace quorrel {

// `other`: the extension names none of the formats; such a file is read as gpr.
enum class fileformat { gpr, sch, sm, json, other };

// Relations by kind (minimal, maximal) and type (SS, SF, FS, FF), and those of
// any other kind or type, which the reader lists but gives no lag.
struct relationcount {
  int total = 0;
  int bykind[nrlagkinds][nrlagtypes] = {}; // [kind - 1][type - 1]
  int other = 0;
};

// A relation as the file states it: from `tail` to `head` (indices), with the
// file's numbers of its kind and type, which may be none that gives a lag.
struct filerelation {
  int tail, head, kind, type, lag;
};

struct inputformat {
  fileformat format;
  const char *extension; // with the dot, matched in any letter case; "" for other
  // The file gives the cash flows, the deadline and the rate itself: no
  // cash flows are drawn for it, nor taken from a CSV file.
  bool givesvalues;
  // The start marks of the earliest starts count as numbers, as the rules of
  // the instance files have it (instance/prepare.h); a project file's reader
  // adds no mark, and an end activity that would start from one is refused.
  bool marks;
  // The number of the file's first activity: the user reads and writes
  // activities by the file's own numbers (a project file's by their ids).
  int firstnumber;
  // Fills nract, nrres, dur and the network (a project file: cf too, and
  // `info`). False, with the reason in `d`, when the file cannot be used.
  bool (*read)(const char *path, project &p, projectinfo &info, diagnosis &d);
  // The activities that reading the file makes, from its header; -1 when the
  // header cannot be read.
  int (*peek)(const char *path);
  // The relations of a file that `read` has just taken into `p` and `info`.
  relationcount (*count)(const char *path, project &p, const projectinfo &info);
};

// The entry whose extension `path` has, or the one of `other`.
const inputformat &formatof(const std::string &path);

// Reads a file of any format, as its entry says; `info` is emptied first.
bool readany(const std::string &file, project &p, projectinfo &info, diagnosis &d);

// The relations of `file`, which has just been read into `p`, as the file
// states them, in the order of its successor lists: a .gpr file's read again,
// each arc of a .sch file a minimal start-to-start lag, of a .sm file a
// finish-to-start lag 0. False for a project file, or when the file cannot be
// read again.
bool filerelations(const std::string &file, project &p, std::vector<filerelation> &out);

// The activity count of `file`'s header, as its entry says; -1 when it
// cannot be read (always for a file of no known format).
int peekactivities(const std::string &file);

// The activities to make room for to read `file`: its header's count, but no
// more than the file has bytes (every activity takes at least one), so that a
// header that claims more than the file holds is refused as too many and
// costs no memory. -1 when the header cannot be read.
int roomfor(const std::string &file);

// Room for the largest of `files`, and never less than the program's
// programmaxact, so that a file whose header cannot be peeked at still gets the
// program's tables. Memory is the only limit.
int capacityfor(const std::vector<std::string> &files);

} // namespace quorrel
