#include "instance/readgpr.h"

#include <cstdio>
#include <vector>

#include "instance/loadfile.h"

namespace quorrel {

namespace {

// The first pass: the whole file is checked and the durations are taken; the
// successor count and the four numbers of every relation are kept in
// `in.kept`, in file order, for the second pass.
struct gprcheck {
  project &p;
  numberreader &in;
  diagnosis &d;

  bool number(int &v) {
    numberreader::result r = in.next(v);
    if (r == numberreader::ok) return true;
    if (r == numberreader::notanumber) {
      char shown[16];
      d.set(failure::badfile, "line %d: unexpected %s where a whole number is expected", in.line(),
            showbyte(in.badbyte(), shown));
    } else {
      d.set(failure::badfile, "line %d: %s", in.line(), explain(r));
    }
    return false;
  }

  bool within(int v, int lo, int hi, const char *what) {
    if (v >= lo && v <= hi) return true;
    d.set(failure::badfile, "line %d: %s %d lies outside %d..%d", in.line(), what, v, lo, hi);
    return false;
  }

  // The next `count` numbers, onto the end of `into`: resource values, kept as
  // they come, so that a header that claims more than the file holds costs no
  // memory.
  bool take(int count, std::vector<int> &into) {
    int v;
    for (int k = 0; k < count; ++k) {
      if (!number(v)) return false;
      into.push_back(v);
    }
    return true;
  }

  // The first relation that the lag table does not know: it lists its
  // successor and gives no lag, which may leave an activity without a start.
  void nolag(int i, int succ, int kind, int type) {
    if (!known(filekind(kind)))
      std::snprintf(d.note, sizeof d.note,
                    "line %d: the relation of activity %d to %d has lag kind %d, outside 1..2, "
                    "and gives no lag",
                    in.line(), i + 1, succ, kind);
    else if (!known(filetype(type)))
      std::snprintf(d.note, sizeof d.note,
                    "line %d: the relation of activity %d to %d has lag type %d, outside 1..4, "
                    "and gives no lag",
                    in.line(), i + 1, succ, type);
  }

  bool header() {
    int nract, nrres;
    if (!number(nract) || !number(nrres)) return false;
    p.nract = nract;
    p.nrres = nrres;
    if (nract > p.maxact) {
      d.set(failure::toomany, "line %d: %d activities, more than the %d the tables hold", in.line(),
            nract, p.maxact);
      return false;
    }
    if (nract < 2) {
      d.set(failure::badfile, "line %d: the activity count %d is below 2", in.line(), nract);
      return false;
    }
    if (nrres < 0) {
      d.set(failure::badfile, "line %d: the resource count %d is negative", in.line(), nrres);
      return false;
    }
    p.nrren = nrres;
    p.cap.clear();
    p.req.clear();
    return take(nrres, p.cap);
  }

  bool records() {
    std::vector<int> &kept = in.kept;
    kept.clear();
    for (int i = 0; i < p.nract; ++i) {
      int duration, m;
      if (!number(duration) || !within(duration, -maxvalue, maxvalue, "the duration")) return false;
      p.dur[i] = duration;
      if (!take(p.nrres, p.req)) return false;
      if (!number(m) || !within(m, 0, p.maxact, "the successor count")) return false;
      kept.push_back(m);
      for (int s = 0; s < m; ++s) {
        int succ, kind, type, lag;
        if (!number(succ) || !within(succ, 1, p.nract, "the successor number")) return false;
        if (!number(kind) || !number(type)) return false;
        if (d.note[0] == '\0') nolag(i, succ, kind, type);
        if (!number(lag) || !within(lag, -maxvalue, maxvalue, "the lag value")) return false;
        kept.insert(kept.end(), {succ, kind, type, lag});
      }
    }
    return true;
  }
};

// The second pass, over the kept numbers: the successor lists and the lags.
void takerelations(project &p, const std::vector<int> &kept) {
  p.startnetwork();
  const int *k = kept.data();
  for (int i = 0; i < p.nract; ++i) {
    const int m = *k++;
    for (int s = 0; s < m; ++s, k += 4) {
      p.addarc(i, k[0] - 1);
      addrelation(p, i, k[0] - 1, filekind(k[1]), filetype(k[2]), k[3]);
    }
  }
  p.settlenetwork();
}

} // namespace

bool readgpr(project &p, numberreader &in, diagnosis &d) {
  d.note[0] = '\0';
  gprcheck first{p, in, d};
  bool ok = first.header() && first.records();
  if (ok) takerelations(p, in.kept);
  in.close();
  return ok;
}

} // namespace quorrel
