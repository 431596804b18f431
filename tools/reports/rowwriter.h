// The csv and json reports of the tool, row by row: a csv document is a
// header line and one line per row, a json document one array of objects,
// and a row is the same named fields in the same order in both.
#pragma once

#include <cstdio>
#include <string>

#include "instance/failure.h"
#include "util/safeoutput.h"

namespace quorrel {

// One row, field by field in column order, for a csv line or a json object.
class reportrow {
public:
  explicit reportrow(bool asjson) : json(asjson) {}
  // Text: quoted in csv when it must be, a string in json.
  void text(const char *key, const std::string &v);
  // Text that is null in json when it is empty.
  void textornull(const char *key, const std::string &v);
  // A number, or another json value, written bare; an absent value ("") is an
  // empty field in csv and null in json.
  void value(const char *key, const std::string &v);
  // The cash flows' pctneg and seed, or "given" for each.
  void cashflows(bool given, int pctneg, int seed);

  const bool json;
  std::string keys;   // the csv header line
  std::string fields; // the csv fields, or the json object's members

private:
  int count = 0;
  void add(const char *key, const std::string &v);
};

// "optimal", or the status of the failure.
const char *statustext(bool solved, failure kind);

// Writes the rows to `out`, each as it comes; `header` false leaves out the
// header line of a csv document (the part of a run split into shards).
class rowwriter {
public:
  // `first` is a row with the columns of every row: its keys make the header.
  rowwriter(checkedstream &out, const reportrow &first, bool header);
  void add(const reportrow &r);
  void finish();

private:
  checkedstream &out;
  bool json;
  int count = 0;
};

} // namespace quorrel
