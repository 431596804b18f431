// The initial tree of tight arcs.
#include "instance/earlystarts.h"
#include "instance/worklist.h"
#include "search/search.h"

namespace quorrel {

namespace {

// The network of the solve as arc tables, row by row in list order, as the
// project holds it; the deadline arc replaces the end activity's row later.
void buildarcs(const project &p, searchstate &s) {
  const int n = p.nract, m = p.nrarcs();
  for (int i = 0; i <= n; ++i) s.arcfirst[i] = p.arcfirst[i];
  for (int a = 0; a < m; ++a) {
    s.archead[a] = p.archead[a];
    s.arclag[a] = p.arclag[a];
  }
  for (int i = 0; i < n; ++i)
    for (int a = p.arcfirst[i]; a < p.arcfirst[i + 1]; ++a) s.arctail[a] = i;
}

// The same arcs grouped by head, for the shift step.
void buildpreds(const project &p, searchstate &s) {
  const int n = p.nract, m = s.arcfirst[n];
  int *first = s.predfirst.data();
  for (int h = 0; h <= n; ++h) first[h] = 0;
  for (int a = 0; a < m; ++a) ++first[s.archead[a] + 1];
  for (int h = 0; h < n; ++h) first[h + 1] += first[h];
  int *fill = s.predat.data();
  for (int h = 0; h < n; ++h) fill[h] = first[h];
  for (int a = 0; a < m; ++a) s.predarc[fill[s.archead[a]]++] = a;
}

// Grows the tree forward from activity 0 in passes over the successor lists:
// rows in increasing index, each row from its last entry to its first. An
// activity attached during a pass counts as in the tree at once, so a higher
// row attached in this pass is scanned in this pass; the first tight arc met
// attaches an activity, and nothing attaches it again.
//
// A row attaches everything it can the first time it is scanned in the tree,
// so only that scan matters: `now` holds the rows still to be scanned in this
// pass, `next` those attached behind the scan, which the next pass takes up.
bool growtree(const project &p, searchstate &s, diagnosis &d) {
  const int n = p.nract;
  char *intree = s.intree.data();
  for (int i = 0; i < n; ++i) intree[i] = 0;
  intree[0] = 1;
  const int words = nrwords64(n);
  bits64 *now = s.treenow.data(), *next = s.treenext.data();
  for (int w = 0; w < words; ++w) now[w] = next[w] = 0;
  addwork(now, 0);
  int attached = 1;
  for (;;) {
    for (int w = 0; w < words; ++w) {
      while (now[w] != 0) { // rows below the scan only ever go to `next`
        int i = takelowest(now, w);
        const int si = p.st[i];
        for (int a = s.arcfirst[i + 1] - 1; a >= s.arcfirst[i]; --a) {
          int j = s.archead[a];
          if (si + s.arclag[a] == p.st[j] && intree[j] == 0) {
            intree[j] = 1;
            s.addtreearc(i, j);
            ++attached;
            addwork(j > i ? now : next, j);
          }
        }
      }
    }
    if (attached == n) return true;
    bool more = false;
    for (int w = 0; w < words; ++w) {
      now[w] = next[w];
      next[w] = 0;
      more = more || now[w] != 0;
    }
    if (!more) {
      int outside = 0;
      while (outside < n && intree[outside] != 0) ++outside;
      d.begin(failure::notconnected);
      d.name(outside);
      d.say(" is not joined to ");
      d.name(0);
      d.say(" by a chain of tight arcs");
      return false;
    }
  }
}

// The relaxation started from the schedule that resetsearch found, when that
// can only have been a lower bound: the earliest starts of the lags as read,
// which normlags can only have raised. Any start values w >= the marks lead
// the relaxation to some schedule G >= the earliest one, E. When the tree then
// grows from activity 0 at 0 over tight arcs to every activity, each G[j] is
// the length of a chain of arcs from activity 0, so G[j] <= E[j]: G is E, and
// the tree is the one the relaxation from the marks would give. Otherwise
// (or on a cycle) nothing is kept and the caller starts from the marks.
bool warmstart(project &p, searchstate &s) {
  const int n = p.nract;
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  for (int i = 1; i < n; ++i) {
    int w = s.warm[i];
    if (w > p.st[i] && w <= highest) p.st[i] = w;
  }
  p.st[0] = 0;
  diagnosis scratch;
  if (relaxstarts(p, scratch) && p.st[0] == 0 && growtree(p, s, scratch)) return true;
  for (int i = 0; i < n; ++i) p.st[i] = nostart;
  s.cleartree();
  return false;
}

// The deadline arc: the end activity starts at most `deadline` after activity
// 0. It takes the place of the end activity's row, the last one of the arc
// tables; the project keeps the network as read.
void closenetwork(const project &p, searchstate &s) {
  const int end = p.nract - 1;
  const int a = s.arcfirst[end];
  s.archead[a] = 0;
  s.arclag[a] = -p.deadline;
  s.arctail[a] = end;
  s.arcfirst[end + 1] = a + 1;
  buildpreds(p, s);
}

} // namespace

bool buildtree(project &p, searchstate &s, diagnosis &d) {
  const int end = p.nract - 1;
  buildarcs(p, s);
  bool grown = warmstart(p, s);
  if (grown && p.st[end] > p.deadline) s.cleartree(); // as if not grown yet
  p.st[0] = 0;
  if (!grown && !relaxstarts(p, d)) return false;
  // Lags into activity 0 can push it past time 0, from which everything is
  // discounted; then no schedule starts the project at 0. The end's value is
  // compared with the deadline even when it is drawn from a start mark, as
  // the deadline may be.
  if (!startsatzero(p, d)) return false;
  if (p.st[end] > p.deadline) {
    d.set(failure::infeasible,
          "the earliest start %d of the end activity lies after the deadline %d", p.st[end],
          p.deadline);
    return false;
  }
  if (!grown && !growtree(p, s, d)) return false;
  for (int t = 0; t < s.nrtree; ++t)
    if (s.ttail[t] == end) {
      d.set(failure::badfile, "the end activity has successors");
      return false;
    }
  closenetwork(p, s);
  return true;
}

void searchnetwork(const project &p, searchstate &s) {
  buildarcs(p, s);
  closenetwork(p, s);
}

} // namespace quorrel
