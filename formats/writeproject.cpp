/*
 * Turns the project tables back into JSON text, arc by arc rather than relation by relation.
 * projecttext first groups the source relations by the arc they give a start lag, then writes
 * resources, activities and relations in turn, looking each arc up to restate it in the source's
 * own terms. A value out of range ends the work midway, so after a false return text may hold an
 * unfinished object.
 */
#include "formats/writeproject.h"

#include <map>
#include <utility>

#include "formats/fieldtext.h"
#include "instance/readgpr.h"
#include "instance/relation.h"

namespace quorrel {

bool projecttext(const project &p, const std::vector<filerelation> &relations, int first,
                 bool withcf, std::string &text, std::string &why) {
  auto id = [&](int i) { return std::to_string(i + first); };
  // The relations by the pair that they give a lag, in file order.
  std::map<std::pair<int, int>, std::vector<std::pair<int, std::size_t>>> bypair;
  // Going up in k keeps each pair's list in file order, which the search for the first match below
  // relies on.
  for (std::size_t k = 0; k < relations.size(); ++k) {
    const filerelation &r = relations[k];
    project::pairlag l;
    if (startlag(p, r.tail, r.head, filekind(r.kind), filetype(r.type), r.lag, l))
      bypair[{l.tail, l.head}].push_back({l.value, k});
  }
  text = "{\n";
  if (p.nrren > 0) {
    text += "  \"resources\": [";
    for (int k = 0; k < p.nrren; ++k) {
      if (p.cap[k] < 0 || p.cap[k] > maxvalue) {
        why = "resource " + std::to_string(k + 1) + " has the capacity " +
              std::to_string(p.cap[k]) + ", beyond the 0.." + std::to_string(maxvalue) +
              " of a project file";
        return false;
      }
      text += std::string(k == 0 ? "\n" : ",\n") + "    {\"id\": " + std::to_string(k + 1) +
              ", \"capacity\": " + std::to_string(p.cap[k]) + "}";
    }
    text += "\n  ],\n";
  }
  text += "  \"activities\": [\n";
  for (int i = 0; i < p.nract; ++i) {
    if (p.dur[i] < 0 || p.dur[i] > maxvalue) {
      why = "activity " + id(i) + " has the duration " + std::to_string(p.dur[i]) +
            ", beyond the 0.." + std::to_string(maxvalue) + " of a project file";
      return false;
    }
    text += "    {\"id\": " + id(i) + ", \"duration\": " + std::to_string(p.dur[i]);
    if (withcf) text += ", \"cashflow\": " + numbertext(p.cf[i]);
    std::string demands;
    for (int k = 0; k < p.nrren; ++k) {
      const int r = p.demand(i, k);
      if (r < 0 || r > maxvalue) {
        why = "activity " + id(i) + " has the demand " + std::to_string(r) + " of resource " +
              std::to_string(k + 1) + ", beyond the 0.." + std::to_string(maxvalue) +
              " of a project file";
        return false;
      }
      // The key must be the same k + 1 that the resource list gives as id.
      if (r != 0)
        demands += (demands.empty() ? "" : ", ") + std::string("\"") + std::to_string(k + 1) +
                   "\": " + std::to_string(r);
    }
    if (!demands.empty()) text += ", \"demands\": {" + demands + "}";
    text += i + 1 < p.nract ? "},\n" : "}\n";
  }
  text += "  ],\n  \"relations\": [";
  // Arcs without a lag are skipped, so the indices can't tell which relation is last; the comma is
  // therefore put before each one but the first.
  bool comma = false;
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int lag = p.lag(i)[k], j = p.suc(i)[k];
      if (lag == nolag) continue; // listed for a maximal lag that went the other way
      // The source's relation that gives the arc its lag, the first in the
      // file of the strongest; a minimal lag leaves the arc's tail, a maximal
      // one comes to it.
      const filerelation *source = nullptr;
      auto at = bypair.find({i, j});
      // A source must give exactly the arc's lag. If the tail lasts 3, an FS minimum of 2 is a
      // start lag of 5 and matches an arc of 5; a relation giving 4 is passed over.
      if (at != bypair.end())
        for (auto [value, r] : at->second)
          if (value == lag) {
            source = &relations[r];
            break;
          }
      // These stand when no relation matches, for example when normlags has raised the lag above
      // what the source gave.
      std::string from = id(i), to = id(j), type = lagname(lagtype::ss), bound = "min";
      int value = lag;
      if (source != nullptr) {
        from = id(source->tail);
        to = id(source->head);
        type = lagname(filetype(source->type));
        bound = filekind(source->kind) == lagkind::minimal ? "min" : "max";
        value = source->lag;
      }
      // Checked after the source's terms are taken, so the limit holds for the number written: an
      // FS lag of 100000 after a duration of 3 passes, though its start lag is 100003.
      if (value < -maxvalue || value > maxvalue) {
        why = "the lag " + std::to_string(value) + " from " + from + " to " + to +
              " lies beyond the -" + std::to_string(maxvalue) + ".." + std::to_string(maxvalue) +
              " of a project file";
        return false;
      }
      text += comma ? ",\n" : "\n";
      comma = true;
      text += "    {\"from\": " + from + ", \"to\": " + to + ", \"type\": \"" + type + "\", \"" +
              bound + "\": " + std::to_string(value) + "}";
    }
  text += comma ? "\n  ],\n" : "],\n";
  text += "  \"start\": " + id(0) + ",\n  \"end\": " + id(p.nract - 1) + "\n}\n";
  return true;
}

} // namespace quorrel
