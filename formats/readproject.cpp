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
#include "instance/readgpr.h"

namespace quorrel {

namespace {

using json = nlohmann::json;

// Largest magnitude of a cash flow: far beyond any real project, and small
// enough that a sum of thousands of them stays exact to the cent.
constexpr double maxcashflow = 1e15;

struct fileactivity {
  std::string id, name;
  int dur = 0;
  double cf = 0.0;
};

enum lagtype { ss = 1, sf = 2, fs = 3, ff = 4 }; // the instance file's numbers

struct filerelation {
  int from = 0, to = 0; // positions in the file's activity list
  int type = fs;
  bool hasmin = false, hasmax = false;
  int min = 0, max = 0;
};

struct projectmodel {
  std::vector<fileactivity> act;
  std::vector<filerelation> rel;
  bool hasdeadline = false, hasinterest = false;
  int deadline = 0;
  double interest = 0.0;
  int start = -1, end = -1; // positions in the activity list, -1 when not given
};

// Checks one parsed document into a model; the first fault ends it.
struct checker {
  diagnosis &d;
  projectmodel &m;
  std::map<std::string, int> position; // id text -> position in the activity list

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
    d.set(badfile, "%s", what);
    return false;
  }

  // Every key of `o` is one of `allowed`.
  bool keys(const json &o, const std::string &where, std::initializer_list<const char *> allowed) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char *k : allowed) known = known || it.key() == k;
      if (!known) return fail("%sunknown key \"%s\"", where.c_str(), it.key().c_str());
    }
    return true;
  }

  bool wholenumber(const json &v, const std::string &where, const char *key, long long lo,
                   long long hi, int &out) {
    if (!v.is_number_integer())
      return fail("%s%s must be a whole number, not %s", where.c_str(), key,
                  v.is_number() ? "a fraction" : v.type_name());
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
    if (!(x >= lo && x <= hi))
      return fail("%s%s %s lies outside %g..%g", where.c_str(), key, v.dump().c_str(), lo, hi);
    out = x;
    return true;
  }

  // The text by which an id is known.
  bool idtext(const json &v, const std::string &where, const char *key, std::string &out) {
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
    std::string id;
    if (!idtext(v, where, key, id)) return false;
    auto it = position.find(id);
    if (it == position.end())
      return fail("%s%s \"%s\" is not the id of an activity", where.c_str(), key, id.c_str());
    out = it->second;
    return true;
  }

  bool activity(const json &a, std::size_t k) {
    std::string where = "activity " + std::to_string(k + 1) + ": ";
    if (!a.is_object()) return fail("%smust be an object, not %s", where.c_str(), a.type_name());
    if (!a.contains("id")) return fail("%sthe key \"id\" is missing", where.c_str());
    fileactivity x;
    if (!idtext(a["id"], where, "id", x.id)) return false;
    where = "activity " + std::to_string(k + 1) + " (id \"" + x.id + "\"): ";
    if (!keys(a, where, {"id", "duration", "cashflow", "name"})) return false;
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
    if (!position.emplace(x.id, static_cast<int>(k)).second)
      return fail("%sthe id \"%s\" is given to an earlier activity too", where.c_str(),
                  x.id.c_str());
    m.act.push_back(x);
    return true;
  }

  bool relation(const json &r, std::size_t k) {
    std::string where = "relation " + std::to_string(k + 1) + ": ";
    if (!r.is_object()) return fail("%smust be an object, not %s", where.c_str(), r.type_name());
    for (const char *key : {"from", "to"})
      if (!r.contains(key)) return fail("%sthe key \"%s\" is missing", where.c_str(), key);
    filerelation x;
    std::string from, to;
    if (!idtext(r["from"], where, "from", from) || !idtext(r["to"], where, "to", to)) return false;
    where = "relation " + std::to_string(k + 1) + " (from \"" + from + "\" to \"" + to + "\"): ";
    if (!keys(r, where, {"from", "to", "type", "min", "max"}) ||
        !known(r["from"], where, "from", x.from) || !known(r["to"], where, "to", x.to))
      return false;
    if (x.from == x.to) return fail("%sfrom and to name the same activity", where.c_str());
    if (r.contains("type")) {
      static const char *const names[] = {"SS", "SF", "FS", "FF"};
      const json &t = r["type"];
      x.type = 0;
      for (int n = 0; n < 4; ++n)
        if (t.is_string() && t.get<std::string>() == names[n]) x.type = n + 1;
      if (x.type == 0)
        return fail("%stype must be \"SS\", \"SF\", \"FS\" or \"FF\", not %s", where.c_str(),
                    t.dump().c_str());
    }
    x.hasmin = r.contains("min");
    x.hasmax = r.contains("max");
    if (x.hasmin && !wholenumber(r["min"], where, "min", -maxvalue, maxvalue, x.min)) return false;
    if (x.hasmax && !wholenumber(r["max"], where, "max", -maxvalue, maxvalue, x.max)) return false;
    if (x.hasmin && x.hasmax && x.min > x.max)
      return fail("%smin %d is above max %d", where.c_str(), x.min, x.max);
    if (!x.hasmin && !x.hasmax) x.hasmin = true; // min = 0
    m.rel.push_back(x);
    return true;
  }

  bool document(const json &doc) {
    if (!doc.is_object())
      return fail("the file must hold one JSON object, not %s", doc.type_name());
    if (!keys(doc, "", {"activities", "relations", "deadline", "interest", "start", "end"}))
      return false;
    if (!doc.contains("activities")) return fail("the key \"activities\" is missing");
    const json &acts = doc["activities"];
    if (!acts.is_array()) return fail("activities must be an array, not %s", acts.type_name());
    for (std::size_t k = 0; k < acts.size(); ++k)
      if (!activity(acts[k], k)) return false;
    if (doc.contains("relations")) {
      const json &rels = doc["relations"];
      if (!rels.is_array()) return fail("relations must be an array, not %s", rels.type_name());
      for (std::size_t k = 0; k < rels.size(); ++k)
        if (!relation(rels[k], k)) return false;
    }
    if (doc.contains("deadline")) {
      m.hasdeadline = true;
      if (!wholenumber(doc["deadline"], "", "deadline", -maxdeadline, maxdeadline, m.deadline))
        return false;
    }
    if (doc.contains("interest")) {
      m.hasinterest = true;
      if (!number(doc["interest"], "", "interest", -10.0, 10.0, m.interest)) return false;
    }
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

// Parses and checks the file into `m`.
bool parsefile(const char *path, projectmodel &m, diagnosis &d) {
  // A FIFO is not waited for; the parser skips a byte-order mark itself.
  std::string text;
  switch (loadfile(path, text)) {
  case loaded::ok: break;
  case loaded::cannotopen: d.set(notfound, "cannot open the file"); return false;
  case loaded::unreadable: d.set(notfound, "cannot read the file"); return false;
  }
  // The library keeps the last of two equal keys in one object; the
  // callback sees every key and catches the second.
  std::vector<std::set<std::string>> open;
  std::string twice;
  auto watch = [&](int, json::parse_event_t event, json &parsed) {
    if (event == json::parse_event_t::object_start) open.emplace_back();
    else if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
    else if (event == json::parse_event_t::key && !open.empty() && twice.empty() &&
             !open.back().insert(parsed.get<std::string>()).second)
      twice = parsed.get<std::string>();
    return true;
  };
  json doc;
  try {
    doc = json::parse(text, watch);
  } catch (const json::exception &e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..."
    std::string what = e.what();
    std::size_t close = what.find("] ");
    d.set(badfile, "not JSON: %s",
          close == std::string::npos ? what.c_str() : what.c_str() + close + 2);
    return false;
  }
  if (!twice.empty()) {
    d.set(badfile, "the key \"%s\" is given twice in one object", twice.c_str());
    return false;
  }
  checker c{d, m, {}};
  return c.document(doc);
}

} // namespace

int peekproject(const char *path) {
  projectmodel m;
  diagnosis d;
  if (!parsefile(path, m, d)) return -1;
  return static_cast<int>(m.act.size()) + (m.start < 0 ? 2 : 0);
}

bool readproject(const char *path, project &p, projectinfo &info, diagnosis &d) {
  projectmodel m;
  if (!parsefile(path, m, d)) return false;
  const bool dummies = m.start < 0;
  const int files = static_cast<int>(m.act.size());
  const int n = files + (dummies ? 2 : 0);
  if (n > p.maxact) {
    p.nract = n;
    d.set(toomany, "%d activities, more than the %d the tables hold", n, p.maxact);
    return false;
  }

  // index[k]: the index of the file's activity k.
  std::vector<int> index(static_cast<std::size_t>(files));
  if (dummies) {
    for (int k = 0; k < files; ++k) index[k] = k + 1;
  } else {
    int next = 1;
    for (int k = 0; k < files; ++k) index[k] = k == m.start ? 0 : k == m.end ? n - 1 : next++;
  }
  p.nract = n;
  p.nrres = 0;
  p.deadline = 0;
  p.startnetwork();
  info = projectinfo{};
  info.id.assign(static_cast<std::size_t>(n), "");
  info.name.assign(static_cast<std::size_t>(n), "");
  for (int i = 0; i < n; ++i) {
    p.dur[i] = 0;
    p.cf[i] = 0.0;
  }
  for (int k = 0; k < files; ++k) {
    int i = index[k];
    p.dur[i] = m.act[k].dur;
    p.cf[i] = m.act[k].cf;
    info.id[i] = m.act[k].id;
    info.name[i] = m.act[k].name;
  }
  auto arc = [&](int i, int j) { p.addarc(i, j); };
  for (const filerelation &r : m.rel) {
    int i = index[r.from], j = index[r.to];
    if (r.hasmin) {
      arc(i, j);
      addrelation(p, i, j, 1, r.type, r.min);
      ++info.lags[0][r.type - 1];
    }
    if (r.hasmax) {
      arc(j, i);
      addrelation(p, i, j, 2, r.type, r.max);
      ++info.lags[1][r.type - 1];
    }
  }
  if (dummies) {
    const int end = n - 1;
    for (int k = 0; k < files; ++k) {
      arc(0, index[k]);
      addrelation(p, 0, index[k], 1, ss, 0);
    }
    for (int k = 0; k < files; ++k) {
      arc(index[k], end);
      addrelation(p, index[k], end, 1, fs, 0);
    }
    if (files == 0) {
      arc(0, end);
      addrelation(p, 0, end, 1, fs, 0);
    }
  }
  p.settlenetwork();
  info.relations = static_cast<int>(m.rel.size());
  info.hasdeadline = m.hasdeadline;
  info.deadline = m.deadline;
  info.hasinterest = m.hasinterest;
  info.interest = m.interest;
  return true;
}

} // namespace quorrel
