#include "formats/writeproject.h"

#include "formats/fieldtext.h"
#include "instance/relation.h"

namespace quorrel {

bool projecttext(const project &p, bool withcf, std::string &text, std::string &why) {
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
      why = "activity " + std::to_string(i + 1) + " has the duration " + std::to_string(p.dur[i]) +
            ", beyond the 0.." + std::to_string(maxvalue) + " of a project file";
      return false;
    }
    text += "    {\"id\": " + std::to_string(i + 1) + ", \"duration\": " + std::to_string(p.dur[i]);
    if (withcf) text += ", \"cashflow\": " + numbertext(p.cf[i]);
    std::string demands;
    for (int k = 0; k < p.nrren; ++k) {
      const int r = p.demand(i, k);
      if (r < 0 || r > maxvalue) {
        why = "activity " + std::to_string(i + 1) + " has the demand " + std::to_string(r) +
              " of resource " + std::to_string(k + 1) + ", beyond the 0.." +
              std::to_string(maxvalue) + " of a project file";
        return false;
      }
      if (r != 0)
        demands += (demands.empty() ? "" : ", ") + std::string("\"") + std::to_string(k + 1) +
                   "\": " + std::to_string(r);
    }
    if (!demands.empty()) text += ", \"demands\": {" + demands + "}";
    text += i + 1 < p.nract ? "},\n" : "}\n";
  }
  text += "  ],\n  \"relations\": [";
  bool first = true;
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int lag = p.lag(i)[k];
      if (lag == nolag) continue; // listed for a maximal lag that went the other way
      if (lag < -maxvalue || lag > maxvalue) {
        why = "the lag " + std::to_string(lag) + " from " + std::to_string(i + 1) + " to " +
              std::to_string(p.suc(i)[k] + 1) + " lies beyond the -" + std::to_string(maxvalue) +
              ".." + std::to_string(maxvalue) + " of a project file";
        return false;
      }
      text += first ? "\n" : ",\n";
      first = false;
      text += "    {\"from\": " + std::to_string(i + 1) +
              ", \"to\": " + std::to_string(p.suc(i)[k] + 1) + ", \"type\": \"" +
              lagname(lagtype::ss) + "\", \"min\": " + std::to_string(lag) + "}";
    }
  text += first ? "],\n" : "\n  ],\n";
  text += "  \"start\": 1,\n  \"end\": " + std::to_string(p.nract) + "\n}\n";
  return true;
}

} // namespace quorrel
