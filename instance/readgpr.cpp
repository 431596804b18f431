#include "instance/readgpr.h"

#include <algorithm>

void addrelation(project &p, int i, int j, int kind, int type, int lag) {
  int *entry = nullptr;
  int candidate = 0;
  if (kind == 1) {
    entry = &p.dist(i, j);
    switch (type) {
    case 1: candidate = lag; break;                       // S_j >= S_i + L
    case 2: candidate = lag - p.dur[j]; break;            // S_j + d_j >= S_i + L
    case 3: candidate = lag + p.dur[i]; break;            // S_j >= S_i + d_i + L
    case 4: candidate = lag - p.dur[j] + p.dur[i]; break; // S_j + d_j >= S_i + d_i + L
    default: return;
    }
  } else if (kind == 2) {
    entry = &p.dist(j, i);
    switch (type) {
    case 1: candidate = -lag; break;                      // S_j <= S_i + L
    case 2: candidate = p.dur[j] - lag; break;            // S_j + d_j <= S_i + L
    case 3: candidate = -lag - p.dur[i]; break;           // S_j <= S_i + d_i + L
    case 4: candidate = p.dur[j] - p.dur[i] - lag; break; // S_j + d_j <= S_i + d_i + L
    default: return;
    }
  } else {
    return;
  }
  *entry = std::max(*entry, candidate);
}

namespace {

// One pass over the file. The first pass checks everything and takes the
// durations; the second takes the successor lists and the lags.
struct gprpass {
  project &p;
  numberreader &in;
  diagnosis &d;
  bool second;

  bool number(int &v) {
    numberreader::result r = in.next(v);
    if (r == numberreader::ok) return true;
    d.set(badfile, "line %d: %s", in.line, explain(r));
    return false;
  }

  bool within(int v, int lo, int hi, const char *what) {
    if (v >= lo && v <= hi) return true;
    d.set(badfile, "line %d: %s %d lies outside %d..%d", in.line, what, v, lo, hi);
    return false;
  }

  bool skip(int count) {
    int v;
    for (int k = 0; k < count; ++k)
      if (!number(v)) return false;
    return true;
  }

  bool header() {
    int nract, nrres;
    if (!number(nract) || !number(nrres)) return false;
    if (second) {
      if (nract != p.nract || nrres != p.nrres) {
        d.set(badfile, "the file changed between its two readings");
        return false;
      }
    } else {
      p.nract = nract;
      p.nrres = nrres;
      if (nract > p.maxact) {
        d.set(toomany, "line %d: %d activities, more than the %d the tables hold", in.line, nract,
              p.maxact);
        return false;
      }
      if (nract < 2) {
        d.set(badfile, "line %d: the activity count %d is below 2", in.line, nract);
        return false;
      }
      if (nrres < 0) {
        d.set(badfile, "line %d: the resource count %d is negative", in.line, nrres);
        return false;
      }
    }
    return skip(nrres);
  }

  bool records() {
    for (int i = 0; i < p.nract; ++i) {
      int duration, m;
      if (!number(duration) || !within(duration, -maxvalue, maxvalue, "the duration")) return false;
      if (second) {
        if (duration != p.dur[i]) {
          d.set(badfile, "the file changed between its two readings");
          return false;
        }
      } else {
        p.dur[i] = duration;
      }
      if (!skip(p.nrres)) return false;
      if (!number(m) || !within(m, 0, p.maxact, "the successor count")) return false;
      if (second) p.nrsuc[i] = m;
      for (int s = 0; s < m; ++s) {
        int succ, kind, type, lag;
        if (!number(succ) || !within(succ, 1, p.nract, "the successor number")) return false;
        if (!number(kind) || !number(type) || !number(lag) ||
            !within(lag, -maxvalue, maxvalue, "the lag value"))
          return false;
        if (second) {
          p.suc(i)[s] = succ - 1;
          addrelation(p, i, succ - 1, kind, type, lag);
        }
      }
    }
    return true;
  }
};

} // namespace

bool readgpr(project &p, numberreader &in, diagnosis &d) {
  gprpass first{p, in, d, false};
  bool ok = first.header() && first.records();
  if (ok) {
    if (!in.rewind()) {
      d.set(badfile, "the file can no longer be read for its second pass");
      ok = false;
    } else {
      p.resetdist();
      gprpass second{p, in, d, true};
      ok = second.header() && second.records();
    }
  }
  in.close();
  return ok;
}
