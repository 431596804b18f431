/*
 * Builds report rows as text and prints them as csv lines or json objects. A reportrow collects
 * keys and encoded fields side by side; the rowwriter takes the header from a sample row's keys,
 * prints rows as they come, and needs finish to close the json array.
 */
#include "tools/reports/rowwriter.h"

#include "formats/fieldtext.h"

namespace quorrel {

// Expects v already encoded for the format, as it is appended unchanged.
void reportrow::add(const char *key, const std::string &v) {
  if (count++ > 0) {
    keys += ",";
    fields += json ? ", " : ",";
  }
  keys += key;
  if (json) {
    fields += '"';
    fields += key;
    fields += "\": ";
  }
  fields += v;
}

void reportrow::text(const char *key, const std::string &v) {
  add(key, json ? jsonstring(v) : csvfield(v));
}

void reportrow::textornull(const char *key, const std::string &v) {
  if (json && v.empty()) add(key, "null");
  else text(key, v);
}

void reportrow::value(const char *key, const std::string &v) {
  add(key, json && v.empty() ? std::string("null") : v);
}

void reportrow::cashflows(bool given, int pctneg, int seed) {
  if (given) {
    text("pctneg", "given");
    text("cashflowseed", "given");
  } else {
    value("pctneg", std::to_string(pctneg));
    value("cashflowseed", std::to_string(seed));
  }
}

const char *statustext(bool solved, failure kind) {
  return solved ? "optimal" : describe(kind).status;
}

rowwriter::rowwriter(checkedstream &to, const reportrow &first, bool header)
    : out(to), json(first.json) {
  if (json) out.print("[");
  else if (header) out.print("%s\n", first.keys.c_str());
}

void rowwriter::add(const reportrow &r) {
  // The separator goes before a row, so none trails the last one.
  if (json) out.print("%s{%s}", count > 0 ? ",\n  " : "\n  ", r.fields.c_str());
  else out.print("%s\n", r.fields.c_str());
  ++count;
}

void rowwriter::finish() {
  // Without rows this completes "[]".
  if (json) out.print(count > 0 ? "\n]\n" : "]\n");
}

} // namespace quorrel
