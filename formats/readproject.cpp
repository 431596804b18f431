// The file is parsed and checked whole into plain lists before the project
// tables are touched, so a faulty file leaves them alone.
#include "formats/readproject.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "instance/loadfile.h"

namespace quorrel {

namespace {

using json = nlohmann::json;

// Checks one parsed document into a model; the first fault ends it.
struct checker {
  diagnosis &d;
  projectmodel &m;
  // Both maps grow while the lists are read, so a name can be looked up only once its own list has
  // been passed.
  std::map<std::string, int> position; // id text -> position in the activity list
  std::map<std::string, int> resource; // id text -> position in the resource list

  // Returns false in every case, so that a check can end with "return fail(...)". The format
  // attribute counts from 2 because the object itself is argument 1. A message longer than 255
  // characters is cut.
  bool fail(const char *fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    char what[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(what, sizeof what, fmt, ap);
    va_end(ap);
    // The finished text goes through "%s", since an id quoted from the file may hold a percent
    // sign.
    d.set(failure::badfile, "%s", what);
    return false;
  }

  // Every key of `o` is one of `allowed`, or a comment: a key that starts with
  // "_" ("_comment", "_note") is the planner's own and is passed over.
  bool keys(const json &o, const std::string &where, std::initializer_list<const char *> allowed) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      // Searching backwards from position 0 can match only at the key's first character, so "a_b"
      // is not taken for a comment.
      bool known = it.key().rfind('_', 0) == 0;
      for (const char *k : allowed) known = known || it.key() == k;
      if (!known) return fail("%sunknown key \"%s\"", where.c_str(), it.key().c_str());
    }
    return true;
  }

  bool wholenumber(const json &v, const std::string &where, const char *key, long long lo,
                   long long hi, int &out) {
    // The test is on how the number is written: 3.0 is stored as floating point and refused, and
    // the message calls it a fraction.
    if (!v.is_number_integer())
      return fail("%s%s must be a whole number, not %s", where.c_str(), key,
                  v.is_number() ? "a fraction" : v.type_name());
    // The parser stores whole numbers without a minus sign as unsigned. Those are compared
    // unsigned, because one above the signed 64-bit range would turn negative if read as signed
    // and could slip under hi. The lower bound is not tested for them: every lo passed in is 0 or
    // a negated limit.
    bool inside = v.is_number_unsigned()
                      ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                      : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!inside)
      return fail("%s%s %s lies outside %lld..%lld", where.c_str(), key, v.dump().c_str(), lo, hi);
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
  }

  bool number(const json &v, const std::string &where, const char *key, double lo, double hi,
              double &out) {
    if (!v.is_number())
      return fail("%s%s must be a number, not %s", where.c_str(), key, v.type_name());
    double x = v.get<double>();
    // Written as a negation so that a NaN, for which both comparisons are false, would be refused
    // too.
    if (!(x >= lo && x <= hi))
      return fail("%s%s %s lies outside %g..%g", where.c_str(), key, v.dump().c_str(), lo, hi);
    out = x;
    return true;
  }

  // The text by which an id is known.
  bool idtext(const json &v, const std::string &where, const char *key, std::string &out) {
    // A whole number is turned into its digits, so the id 7 and the id "7" are the same id, both
    // for finding duplicates and for references.
    if (v.is_number_integer()) out = v.dump();
    else if (v.is_string()) out = v.get<std::string>();
    else
      return fail("%s%s must be a text or a whole number, not %s", where.c_str(), key,
                  v.type_name());
    if (out.empty()) return fail("%s%s is empty", where.c_str(), key);
    return true;
  }

  // The position of the activity that `v` names.
  bool known(const json &v, const std::string &where, const char *key, int &out) {
    // The reference goes through idtext as the id itself did, so an activity declared with "id": 7
    // is also found by "from": "7".
    std::string id;
    if (!idtext(v, where, key, id)) return false;
    auto it = position.find(id);
    if (it == position.end())
      return fail("%s%s \"%s\" is not the id of an activity", where.c_str(), key, id.c_str());
    out = it->second;
    return true;
  }

  // Messages count activities from 1 while k counts from 0. Once the id has been read, `where` is
  // rebuilt to quote it, so later faults in the entry can be found by either.
  bool activity(const json &a, std::size_t k) {
    std::string where = "activity " + std::to_string(k + 1) + ": ";
    if (!a.is_object()) return fail("%smust be an object, not %s", where.c_str(), a.type_name());
    // Presence is tested before the value is fetched, here and for the other keys, because
    // operator[] on a const json object must not be given a key that is absent.
    if (!a.contains("id")) return fail("%sthe key \"id\" is missing", where.c_str());
    modelactivity x;
    if (!idtext(a["id"], where, "id", x.id)) return false;
    where = "activity " + std::to_string(k + 1) + " (id \"" + x.id + "\"): ";
    if (!keys(a, where, {"id", "duration", "cashflow", "name", "demands"})) return false;
    if (!a.contains("duration")) return fail("%sthe key \"duration\" is missing", where.c_str());
    if (!wholenumber(a["duration"], where, "duration", 0, maxvalue, x.dur)) return false;
    if (a.contains("cashflow") &&
        !number(a["cashflow"], where, "cashflow", -maxcashflow, maxcashflow, x.cf))
      return false;
    if (a.contains("name")) {
      if (!a["name"].is_string())
        return fail("%sname must be a text, not %s", where.c_str(), a["name"].type_name());
      x.name = a["name"].get<std::string>();
    }
    if (a.contains("demands") && !demands(a["demands"], where, x)) return false;
    // emplace leaves the map alone when the id is there already and says so in `second`, so one
    // lookup both tests and records the id.
    if (!position.emplace(x.id, static_cast<int>(k)).second)
      return fail("%sthe id \"%s\" is given to an earlier activity too", where.c_str(),
                  x.id.c_str());
    // Entries are added in file order and the first fault ends the reading, so this one lands at
    // index k, the position just recorded for its id.
    m.act.push_back(x);
    return true;
  }

  // "demands": {"crew": 2, ...}: whole numbers >= 0 of resources the file names.
  bool demands(const json &o, const std::string &where, modelactivity &x) {
    if (!o.is_object())
      return fail("%sdemands must be an object, not %s", where.c_str(), o.type_name());
    // The library keeps an object's members sorted by key, so the demands are listed in the order
    // of the resource ids' text, not as the file writes them. A demand of 0 is listed too.
    for (auto it = o.begin(); it != o.end(); ++it) {
      auto r = resource.find(it.key());
      if (r == resource.end())
        return fail("%sdemands: \"%s\" is not the id of a resource", where.c_str(),
                    it.key().c_str());
      int amount = 0;
      const std::string key = "the demand of \"" + it.key() + "\"";
      if (!wholenumber(it.value(), where, key.c_str(), 0, maxvalue, amount)) return false;
      x.demands.push_back({r->second, amount});
    }
    return true;
  }

  bool resourceentry(const json &r, std::size_t k) {
    std::string where = "resource " + std::to_string(k + 1) + ": ";
    if (!r.is_object()) return fail("%smust be an object, not %s", where.c_str(), r.type_name());
    if (!r.contains("id")) return fail("%sthe key \"id\" is missing", where.c_str());
    modelresource x;
    if (!idtext(r["id"], where, "id", x.id)) return false;
    where = "resource " + std::to_string(k + 1) + " (id \"" + x.id + "\"): ";
    if (!keys(r, where, {"id", "capacity"})) return false;
    if (!r.contains("capacity")) return fail("%sthe key \"capacity\" is missing", where.c_str());
    if (!wholenumber(r["capacity"], where, "capacity", 0, maxvalue, x.capacity)) return false;
    if (!resource.emplace(x.id, static_cast<int>(k)).second)
      return fail("%sthe id \"%s\" is given to an earlier resource too", where.c_str(),
                  x.id.c_str());
    // As with activities, the entry lands at index k, which is what a demand stores as its
    // resource.
    m.res.push_back(x);
    return true;
  }

  // Both ids are read as text first, so that the messages after that can quote the two ends; only
  // then are they looked up as positions.
  bool relation(const json &r, std::size_t k) {
    std::string where = "relation " + std::to_string(k + 1) + ": ";
    if (!r.is_object()) return fail("%smust be an object, not %s", where.c_str(), r.type_name());
    for (const char *key : {"from", "to"})
      if (!r.contains(key)) return fail("%sthe key \"%s\" is missing", where.c_str(), key);
    modelrelation x;
    std::string from, to;
    if (!idtext(r["from"], where, "from", from) || !idtext(r["to"], where, "to", to)) return false;
    where = "relation " + std::to_string(k + 1) + " (from \"" + from + "\" to \"" + to + "\"): ";
    if (!keys(r, where, {"from", "to", "type", "min", "max"}) ||
        !known(r["from"], where, "from", x.from) || !known(r["to"], where, "to", x.to))
      return false;
    if (x.from == x.to) return fail("%sfrom and to name the same activity", where.c_str());
    if (r.contains("type")) {
      const json &t = r["type"];
      bool named = false;
      // In any letter case: "fs" is "FS".
      std::string name = t.is_string() ? t.get<std::string>() : "";
      // Only the letters a to z are raised, whatever the locale.
      for (char &c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      // Tries the file's type numbers from 1 up and keeps the one whose lagname equals the text. A
      // relation without the key "type" never gets here and keeps the model's default.
      for (int n = 1; n <= nrlagtypes && !named; ++n)
        if (t.is_string() && name == lagname(filetype(n))) {
          x.type = filetype(n);
          named = true;
        }
      if (!named)
        return fail("%stype must be \"SS\", \"SF\", \"FS\" or \"FF\", not %s", where.c_str(),
                    t.dump().c_str());
    }
    x.hasmin = r.contains("min");
    x.hasmax = r.contains("max");
    if (x.hasmin && !wholenumber(r["min"], where, "min", -maxvalue, maxvalue, x.min)) return false;
    if (x.hasmax && !wholenumber(r["max"], where, "max", -maxvalue, maxvalue, x.max)) return false;
    // Equal values pass: min 3 with max 3 leaves a single permitted lag, whereas min 4 with max 3
    // leaves none.
    if (x.hasmin && x.hasmax && x.min > x.max)
      return fail("%smin %d is above max %d", where.c_str(), x.min, x.max);
    // This applies only when both keys are absent; a relation with max alone gets no minimum.
    if (!x.hasmin && !x.hasmax) x.hasmin = true; // min = 0
    m.rel.push_back(x);
    return true;
  }

  // The order of the sections is fixed here, not by the file: resources come before activities,
  // whose demands name them, and activities before relations, start and end, which name
  // activities. A file may therefore write its keys in any order.
  bool document(const json &doc) {
    if (!doc.is_object())
      return fail("the file must hold one JSON object, not %s", doc.type_name());
    if (!keys(doc, "",
              {"resources", "activities", "relations", "deadline", "interest", "start", "end"}))
      return false;
    if (doc.contains("resources")) {
      const json &res = doc["resources"];
      if (!res.is_array()) return fail("resources must be an array, not %s", res.type_name());
      for (std::size_t k = 0; k < res.size(); ++k)
        if (!resourceentry(res[k], k)) return false;
    }
    if (!doc.contains("activities")) return fail("the key \"activities\" is missing");
    const json &acts = doc["activities"];
    if (!acts.is_array()) return fail("activities must be an array, not %s", acts.type_name());
    for (std::size_t k = 0; k < acts.size(); ++k)
      if (!activity(acts[k], k)) return false;
    if (doc.contains("relations")) {
      const json &rels = doc["relations"];
      if (!rels.is_array()) return fail("relations must be an array, not %s", rels.type_name());
      for (std::size_t k = 0; k < rels.size(); ++k)
        if (!relation(rels[k], k)) {
          // The index counts from 0, while the message just written counts relations from 1: the
          // first relation is 0 here and "relation 1" in the text.
          d.relation = static_cast<int>(k);
          return false;
        }
    }
    if (doc.contains("deadline")) {
      m.hasdeadline = true;
      if (!wholenumber(doc["deadline"], "", "deadline", -maxdeadline, maxdeadline, m.deadline))
        return false;
    }
    if (doc.contains("interest")) {
      m.hasinterest = true;
      if (!number(doc["interest"], "", "interest", -maxinterest, maxinterest, m.interest))
        return false;
    }
    // The two tests differ exactly when one key is there without the other; a file with neither
    // goes on.
    if (doc.contains("start") != doc.contains("end"))
      return fail("start and end come together: the key \"%s\" is missing",
                  doc.contains("start") ? "end" : "start");
    if (doc.contains("start")) {
      if (!known(doc["start"], "", "start", m.start) || !known(doc["end"], "", "end", m.end))
        return false;
      if (m.start == m.end) return fail("start and end name the same activity");
    }
    return true;
  }
};

// The document built from the parser's events in one pass, as the library's
// own parse builds it, and the first key given twice in one object: the
// library keeps the last of two equal keys. Its parse with a callback does
// see every key, but takes time that grows with the square of the
// activities; this stays linear.
struct documentbuilder {
  json &root;
  // Pointers into the tree under `root`. They stay valid because values are added only to the
  // innermost container: an array that grows may move its elements, but those are all closed by
  // then.
  std::vector<json *> open;                // the arrays and objects not yet closed
  // Arrays add no entry here, so this may be shorter than `open`. The last entry still belongs to
  // the right object, since a key arrives only when the innermost open container is an object.
  std::vector<std::set<std::string>> keys; // per open object, its keys so far
  json *slot = nullptr;                    // where the value after a key goes
  std::string twice, error;

  // Puts `v` where the document's next value goes; where it went.
  json *put(json &&v) {
    // With nothing open, the value is the document itself.
    if (open.empty()) {
      root = std::move(v);
      return &root;
    }
    json &top = *open.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot = std::move(v);
    return slot;
  }
  bool null() { return put(json(nullptr)) != nullptr; }
  bool boolean(bool v) { return put(json(v)) != nullptr; }
  // Whole numbers with a minus sign arrive here, the others at number_unsigned. Keeping the two
  // apart is what lets checker::wholenumber choose its comparison.
  bool number_integer(json::number_integer_t v) { return put(json(v)) != nullptr; }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)) != nullptr; }
  bool number_float(json::number_float_t v, const std::string &) { return put(json(v)) != nullptr; }
  bool string(json::string_t &v) { return put(json(std::move(v))) != nullptr; }
  bool binary(json::binary_t &v) { return put(json(json::binary_t(std::move(v)))) != nullptr; }
  bool start_object(std::size_t) {
    // The empty object is stored first and filled in place, so what goes on the stack is the
    // address put returns, not that of a temporary.
    open.push_back(put(json::object()));
    keys.emplace_back();
    return true;
  }
  bool key(json::string_t &k) {
    // Only the first repeated key is recorded, and parsing goes on; a syntax error further down is
    // therefore reported in its place.
    if (!keys.back().insert(k).second && twice.empty()) twice = k;
    // operator[] makes the member, null at first, or finds the one already there; the next value
    // is written over it.
    slot = &(*open.back())[k];
    return true;
  }
  bool end_object() {
    open.pop_back();
    keys.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open.push_back(put(json::array()));
    return true;
  }
  bool end_array() {
    open.pop_back();
    return true;
  }
  // Returning false ends the parse, and sax_parse then returns false to readmodel, which takes the
  // reason from `error`.
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) {
    error = e.what();
    return false;
  }
};

} // namespace

// Loads the text, parses it and checks the document, ending at the first stage that fails. A fault
// found by the checker can leave `m` partly filled, so `m` is of use only after true.
bool readmodel(const char *path, projectmodel &m, diagnosis &d) {
  // A FIFO is not waited for; the parser skips a byte-order mark itself.
  std::string text;
  switch (loadfile(path, text)) {
  case loaded::ok: break;
  case loaded::cannotopen: d.set(failure::notfound, "cannot open the file"); return false;
  case loaded::unreadable: d.set(failure::notfound, "cannot read the file"); return false;
  }
  json doc;
  documentbuilder build{doc, {}, {}, nullptr, {}, {}};
  if (!json::sax_parse(text, &build)) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..."
    const std::string &what = build.error;
    // The library's tag in front of its message is dropped by skipping the "] " and what precedes
    // it; a message without one is shown whole.
    std::size_t close = what.find("] ");
    d.set(failure::badfile, "not JSON: %s",
          close == std::string::npos ? what.c_str() : what.c_str() + close + 2);
    return false;
  }
  const std::string &twice = build.twice;
  // This has to be asked of the builder before the checker runs: in the finished document a
  // repeated key appears once, with its last value.
  if (!twice.empty()) {
    d.set(failure::badfile, "the key \"%s\" is given twice in one object", twice.c_str());
    return false;
  }
  checker c{d, m, {}, {}};
  return c.document(doc);
}

// The count needs the whole file parsed and checked, so peeking costs as much as readmodel does. A
// fault anywhere gives -1, and its reason is dropped with the local diagnosis.
int peekproject(const char *path) {
  projectmodel m;
  diagnosis d;
  if (!readmodel(path, m, d)) return -1;
  return modelactivities(m);
}

// The model lives only for this call, so a file that was peeked at before is parsed again here.
bool readproject(const char *path, project &p, projectinfo &info, diagnosis &d) {
  projectmodel m;
  return readmodel(path, m, d) && buildproject(m, p, info, d);
}

} // namespace quorrel
