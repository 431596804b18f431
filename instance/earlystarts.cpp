#include "instance/earlystarts.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "instance/worklist.h"

namespace quorrel {

namespace {

// Names the activities of a positive cycle found in the predecessor links of
// the relaxation (file numbers, which are the indices plus one). The tables of
// the search for components are free by then and hold the walk.
void namecycle(const project &p, relaxtables &t, int from, diagnosis &d) {
  const int *pred = t.pred.data();
  int *seen = t.num.data();
  for (int i = 0; i < p.nract; ++i) seen[i] = 0;
  int v = from;
  for (int step = 0; step < p.nract && v >= 0 && !seen[v]; ++step) {
    seen[v] = 1;
    v = pred[v];
  }
  d.begin(failure::infeasible);
  d.cycle = true;
  if (v < 0 || !seen[v]) {
    d.say("a cycle of positive length runs through ");
    d.name(from);
    return;
  }
  // v lies on a cycle of predecessor links; list it in arc direction.
  int *cycle = t.calls.data();
  int length = 0;
  cycle[length++] = v;
  for (int u = pred[v]; u != v; u = pred[u]) cycle[length++] = u;
  // The list stops where 200 bytes of it would not hold another step.
  d.say("a cycle of positive length: ");
  const std::size_t from0 = std::strlen(d.reason);
  for (int k = length; k-- > 0 && std::strlen(d.reason) - from0 + 16 < 200;) {
    d.name(cycle[k], diagnosis::naming::bare);
    d.say(" -> ");
  }
  // The last number as much as fits in the 200 bytes.
  char last[16];
  std::snprintf(last, sizeof last, "%d", cycle[length - 1] + 1);
  const std::size_t room = 199 - (std::strlen(d.reason) - from0);
  if (std::strlen(last) <= room) d.name(cycle[length - 1], diagnosis::naming::bare);
  else d.say("%.*s", static_cast<int>(room), last);
}

// Passes until one changes nothing: rows in the order given by `order` (row
// order[q] at position q), each row from its last entry to its first, a new
// start time used at once. Without a cycle of positive length every value is
// final after nract-1 passes, whatever the order, so a change in pass nract
// proves such a cycle; so does a value above the longest simple chain of
// lags, which also keeps the sums inside 32 bits. With `d`, a cycle is named.
//
// A row whose start time did not change since the row was last scanned cannot
// improve anything, so a pass scans only the rows that changed: those behind
// the scan wait for the next pass, those ahead of it are scanned in this one.
// In index order every improvement, its order and the pass it falls in are
// those of full passes, and so is a reported cycle.
bool relaxpasses(const project &p, int *st, relaxtables &t, const int *order, const int *pos,
                 diagnosis *d) {
  const int n = p.nract;
  const int words = nrwords64(n);
  bits64 *now = t.now.data(), *later = t.later.data();
  int *pred = t.pred.data();
  const int *first = p.arcfirst.data(), *head = p.archead.data(), *lag = p.arclag.data();
  for (int i = 0; i < n; ++i) pred[i] = -1;
  for (int w = 0; w < words; ++w) {
    int left = n - 64 * w;
    now[w] = left >= 64 ? ~bits64{0} : (bits64{1} << left) - 1;
    later[w] = 0;
  }
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  for (int pass = 1;; ++pass) {
    int changed = -1;
    for (int w = 0; w < words; ++w) {
      while (now[w] != 0) { // positions that change ahead of the scan join this word or a later one
        int q = takelowest(now, w);
        int i = order != nullptr ? order[q] : q;
        for (int a = first[i + 1] - 1; a >= first[i]; --a) {
          int j = head[a];
          long long c = static_cast<long long>(st[i]) + lag[a];
          if (c > st[j]) {
            pred[j] = i;
            if (c > highest) {
              if (d != nullptr) namecycle(p, t, j, *d);
              return false;
            }
            st[j] = static_cast<int>(c);
            changed = j;
            int r = pos != nullptr ? pos[j] : j;
            addwork(r > q ? now : later, r);
          }
        }
      }
    }
    if (changed < 0) return true;
    if (pass >= n) {
      if (d != nullptr) namecycle(p, t, changed, *d);
      return false;
    }
    std::swap(now, later);
  }
}

// Reverse postorder of a depth-first search over the listed arcs, from
// activity 0 first: along arcs that close no cycle it puts tails before heads,
// so that one pass settles whatever no cycle feeds.
void depthorder(const project &p, relaxtables &t) {
  const int n = p.nract;
  int *order = t.order.data(), *pos = t.pos.data(), *stack = t.stack.data(), *next = t.next.data();
  for (int i = 0; i < n; ++i) pos[i] = -1; // -1 unseen, -2 on the stack
  int placed = n;
  for (int root = 0; root < n; ++root) {
    if (pos[root] != -1) continue;
    int top = 0;
    stack[0] = root;
    next[root] = 0;
    pos[root] = -2;
    while (top >= 0) {
      int i = stack[top];
      if (next[i] < p.nrsuc(i)) {
        int j = p.suc(i)[next[i]++];
        if (pos[j] == -1) {
          pos[j] = -2;
          next[j] = 0;
          stack[++top] = j;
        }
      } else {
        order[--placed] = i;
        pos[i] = placed;
        --top;
      }
    }
  }
}

// The strongly connected components of the listed arcs (Tarjan's search,
// without recursion), placed from the last position down as they complete:
// every arc then runs within a component or to a later one.
void componentorder(const project &p, relaxtables &t) {
  const int n = p.nract;
  const int *first = p.arcfirst.data(), *head = p.archead.data();
  int *num = t.num.data(), *low = t.low.data(), *stack = t.stack.data(), *calls = t.calls.data();
  int *next = t.next.data(), *order = t.order.data(), *pos = t.pos.data();
  char *onstack = t.onstack.data();
  for (int i = 0; i < n; ++i) {
    num[i] = -1;
    onstack[i] = 0;
  }
  int *finished = t.finished.data();
  int counter = 0, placed = n, sp = 0, nf = 0;
  for (int root = 0; root < n; ++root) {
    if (num[root] >= 0) continue;
    int depth = 0;
    auto enter = [&](int v) {
      num[v] = low[v] = counter++;
      next[v] = first[v];
      stack[sp++] = v;
      onstack[v] = 1;
      calls[depth++] = v;
    };
    enter(root);
    while (depth > 0) {
      const int v = calls[depth - 1];
      if (next[v] < first[v + 1]) {
        const int w = head[next[v]++];
        if (num[w] < 0) enter(w);
        else if (onstack[w] != 0 && num[w] < low[v]) low[v] = num[w];
        continue;
      }
      --depth;
      finished[nf++] = v;
      if (depth > 0 && low[v] < low[calls[depth - 1]]) low[calls[depth - 1]] = low[v];
      if (low[v] != num[v]) continue;
      // The component's activities are the last ones finished; in reverse
      // order of finishing they put tails before heads along every arc that
      // closes no cycle, so that few passes settle the component.
      const int hi = placed;
      int w;
      do {
        w = stack[--sp];
        onstack[w] = 0;
        --placed;
      } while (w != v);
      for (int q = placed; q < hi; ++q) {
        w = finished[--nf];
        order[q] = w;
        pos[w] = q;
      }
      t.compend[placed] = hi;
    }
  }
}

// Within each component, the rows again in reverse postorder of a depth-first
// search, now along the arcs of the component that carry no negative lag
// only (roots in the order componentorder left): the chains of minimal lags
// then run forward, and a maximal lag, which closes the cycles, is what the
// passes have to follow back. Any order gives the same values.
void forwardorder(const project &p, relaxtables &t) {
  const int n = p.nract;
  const int *first = p.arcfirst.data(), *head = p.archead.data(), *lag = p.arclag.data();
  int *order = t.order.data(), *pos = t.pos.data(), *stack = t.calls.data();
  int *next = t.next.data(), *seen = t.low.data(), *placedat = t.finished.data();
  for (int lo = 0; lo < n;) {
    const int hi = t.compend[lo];
    if (hi - lo > 2) {
      for (int q = lo; q < hi; ++q) seen[order[q]] = 0;
      int placed = hi;
      for (int q = lo; q < hi; ++q) {
        const int root = order[q];
        if (seen[root] != 0) continue;
        int top = 0;
        stack[0] = root;
        seen[root] = 1;
        next[root] = first[root];
        while (top >= 0) {
          const int i = stack[top];
          if (next[i] < first[i + 1]) {
            const int a = next[i]++;
            const int j = head[a];
            if (lag[a] >= 0 && seen[j] == 0 && pos[j] >= lo && pos[j] < hi) {
              seen[j] = 1;
              next[j] = first[j];
              stack[++top] = j;
            }
          } else {
            placedat[--placed] = i;
            --top;
          }
        }
      }
      for (int q = lo; q < hi; ++q) {
        order[q] = placedat[q];
        pos[order[q]] = q;
      }
    }
    lo = hi;
  }
}

// The arcs by position for relaxcomponents: each row in its scan order, the
// arcs within the component first, then those to later components (in any
// order: they are scanned once, with final values). rowarcs holds the
// project's arcs since settlenetwork.
void positionarcs(const project &p, relaxtables &t) {
  const int n = p.nract;
  const int *first = p.arcfirst.data(), *head = p.archead.data(), *lag = p.arclag.data();
  const int *order = t.order.data(), *pos = t.pos.data();
  relaxtables::posarc *arcs = t.rowarcs.data();
  int *src = t.rowsrc.data();
  int k = 0;
  for (int lo = 0; lo < n;) {
    const int hi = t.compend[lo];
    for (int q = lo; q < hi; ++q) {
      const int i = order[q];
      int in = k, out = k + first[i + 1] - first[i]; // the arcs out fill the row from its end
      t.rowfirst[q] = k;
      k = out;
      for (int a = first[i + 1] - 1; a >= first[i]; --a) {
        const int r = pos[head[a]];
        const int at = r < hi ? in++ : --out;
        arcs[at] = {r, lag[a]};
        src[at] = a;
      }
      t.rowout[q] = in;
    }
    lo = hi;
  }
  t.rowfirst[n] = k;
}

// The relaxation one component at a time, in the order of componentorder:
// when a component is taken up, every arc into it from outside has its final
// tail, so the passes stay within the component, and a change in pass
// `size` of a component of `size` activities proves a cycle of positive
// length, as nract passes do for the whole network. As there, a pass scans
// only the rows that changed, ahead of the scan in this pass and behind it in
// the next; the passes go up and down the component in turn, so that a chain
// against the order (a maximal lag) is followed within one pass as well.
// Alongside, `origin`
// records whether the chains that give a value start at activity 0, at
// another activity's start value, or both: a value that only a chain from
// activity 0 gives has the same origin whatever the order of the scan.
//
// Values and origins are the same whatever the order of the scan, so the arcs
// that leave a component are scanned once, when its values are final, and
// the work is done by position (positionarcs), where the arcs of a row lie
// side by side.
bool relaxcomponents(project &p, relaxtables &t) {
  const int n = p.nract;
  int *st = t.ps.data();
  char *origin = t.porigin.data();
  const int *order = t.order.data(), *rowfirst = t.rowfirst.data(), *rowout = t.rowout.data();
  const relaxtables::posarc *arcs = t.rowarcs.data();
  const long long highest = static_cast<long long>(n) * 3 * maxvalue;
  for (int q = 0; q < n; ++q) {
    st[q] = p.st[order[q]];
    origin[q] = order[q] == 0 ? 1 : 2;
  }
  for (int w = 0; w < nrwords64(n); ++w) t.now[w] = t.later[w] = 0; // an early end leaves some
  for (int lo = 0; lo < n;) {
    const int hi = t.compend[lo], size = hi - lo;
    bits64 *now = t.now.data(), *later = t.later.data();
    for (int q = lo; q < hi; ++q) addwork(now, q);
    for (int pass = 1;; ++pass) {
      bool raised = false, joined = false;
      const bool up = (pass & 1) != 0; // passes alternate their direction
      auto scan = [&, st, origin, arcs](int q) {
        const long long sq = st[q];
        const char oq = origin[q];
        const relaxtables::posarc *arc = arcs + rowfirst[q], *const stop = arcs + rowout[q];
        for (; arc < stop; ++arc) {
          const int r = arc->head;
          const long long c = sq + arc->lag;
          if (c > st[r]) {
            if (c > highest) return false;
            st[r] = static_cast<int>(c);
            origin[r] = oq;
            raised = true;
            addwork((up ? r > q : r < q) ? now : later, r);
          } else if (c == st[r] && (origin[r] | oq) != origin[r]) {
            origin[r] = static_cast<char>(origin[r] | oq);
            joined = true;
            addwork((up ? r > q : r < q) ? now : later, r);
          }
        }
        return true;
      };
      if (up) {
        for (int w = lo >> 6; w <= (hi - 1) >> 6; ++w)
          while (now[w] != 0)
            if (!scan(takelowest(now, w))) return false;
      } else {
        for (int w = (hi - 1) >> 6; w >= lo >> 6; --w)
          while (now[w] != 0) {
            const int b = 63 - __builtin_clzll(now[w]);
            now[w] &= ~(bits64{1} << b);
            if (!scan(64 * w + b)) return false;
          }
      }
      if (!raised && !joined) break;
      if (raised && pass >= size) return false;
      std::swap(now, later);
    }
    for (int q = lo; q < hi; ++q) {
      const long long sq = st[q];
      const char oq = origin[q];
      for (int k = rowout[q], stop = rowfirst[q + 1]; k < stop; ++k) {
        const int r = arcs[k].head;
        const long long c = sq + arcs[k].lag;
        if (c > st[r]) {
          if (c > highest) return false;
          st[r] = static_cast<int>(c);
          origin[r] = oq;
        } else if (c == st[r]) {
          origin[r] = static_cast<char>(origin[r] | oq);
        }
      }
    }
    lo = hi;
  }
  for (int q = 0; q < n; ++q) {
    p.st[order[q]] = st[q];
    t.origin[order[q]] = origin[q];
  }
  return true;
}

} // namespace

bool relaxstarts(project &p, diagnosis &d) {
  // The values do not depend on the order of the scan, so the rows are taken
  // one strongly connected component at a time, which bounds the passes by
  // the size of the largest component. A cycle of positive length is
  // reported by the scan in index order from the same start, so that the
  // cycle named is the one that scan meets.
  relaxtables &relax = p.relax;
  const int n = p.nract;
  for (int i = 0; i < n; ++i) relax.saved[i] = p.st[i];
  relax.linked = false;
  // The components and the rows depend on the arcs only: for the same
  // network (the tree's relaxation after the reader's) only the lags, which
  // normlags may have raised, are taken again.
  if (!relax.rowsmade || n != relax.rowsfor) {
    componentorder(p, relax);
    forwardorder(p, relax);
    positionarcs(p, relax);
    relax.rowsmade = true;
    relax.rowsfor = n;
  } else {
    const int m = relax.rowfirst[n], *lag = p.arclag.data(), *src = relax.rowsrc.data();
    relaxtables::posarc *arcs = relax.rowarcs.data();
    for (int k = 0; k < m; ++k) arcs[k].lag = lag[src[k]];
  }
  if (relaxcomponents(p, relax)) return true;
  for (int i = 0; i < n; ++i) p.st[i] = relax.saved[i];
  return relaxpasses(p, p.st.data(), relax, nullptr, nullptr, &d);
}

int markorigin(project &p, int j) {
  relaxtables &relax = p.relax;
  // Only chains from activity 0 give the value: that is the origin whatever
  // the scan.
  if (relax.origin[j] == 1) return -1;
  // Otherwise the origin named is the one of the links that the scan in
  // depth-first order leaves, from the same start; its values are the same.
  if (!relax.linked) {
    const int n = p.nract;
    for (int i = 0; i < n; ++i) relax.exact[i] = relax.saved[i];
    depthorder(p, relax);
    relax.rowsmade = false; // order and pos are the depth-first scan's now
    relaxpasses(p, relax.exact.data(), relax, relax.order.data(), relax.pos.data(), nullptr);
    relax.linked = true;
  }
  // The links form no cycle once the relaxation has ended, and the start of a
  // chain kept its first value.
  for (int step = 0; step <= p.nract && relax.pred[j] >= 0; ++step) j = relax.pred[j];
  return j == 0 ? -1 : j;
}

bool whymark(project &p, int r, diagnosis &d) {
  // Reached along arcs that carry a lag, in any order: reachability only. The
  // relaxation no longer needs its flags and its stack.
  char *reached = p.relax.onstack.data();
  int *stack = p.relax.stack.data();
  for (int i = 0; i < p.nract; ++i) reached[i] = 0;
  int top = 0;
  stack[top++] = 0;
  reached[0] = 1;
  while (top > 0) {
    const int i = stack[--top];
    for (int k = 0; k < p.nrsuc(i); ++k) {
      const int j = p.suc(i)[k];
      if (!reached[j] && p.lag(i)[k] != nolag) {
        reached[j] = 1;
        stack[top++] = j;
      }
    }
  }
  if (reached[r]) {
    d.say("is placed too far before ");
    d.name(0);
    d.say(" by the lags that lead to it");
  } else {
    d.say("is not reached from ");
    d.name(0);
    d.say(" by a chain of lags");
  }
  return reached[r] != 0;
}

bool startsatzero(project &p, diagnosis &d) {
  if (p.st[0] <= 0) return true;
  // Such a push starts at an activity that kept its mark (from activity 0 it
  // would be a cycle of positive length), so the value is no time of the
  // file: the message names that activity instead.
  const int r = markorigin(p, 0);
  d.begin(failure::infeasible);
  d.say("the lags into the start activity (");
  d.name(0, diagnosis::naming::filenumber);
  d.say(") make it start after 0: they come from ");
  d.name(r);
  d.say(", which ");
  whymark(p, r, d);
  return false;
}

bool endfromzero(project &p, const char *lags, diagnosis &d) {
  const int end = p.nract - 1;
  const int r = markorigin(p, end);
  if (r < 0) return true;
  // The reader's note goes at the end; the reason starts afresh.
  char note[sizeof d.note];
  std::snprintf(note, sizeof note, "%s", d.note);
  d.begin(failure::infeasible);
  d.say("the end activity has no earliest start %s: it ", lags);
  if (r != end) {
    d.say("comes through ");
    d.name(r);
    d.say(", which ");
  }
  // Not reached at all, the end is not joined to the start; reached but
  // placed too early, it has no start the search can take.
  if (!whymark(p, r, d)) d.kind = failure::notconnected;
  if (note[0] != '\0') d.say("; %s", note);
  return false;
}

bool earlystarts(project &p, diagnosis &d) {
  for (int i = 0; i < p.nract; ++i) p.st[i] = nostart;
  p.st[0] = 0;
  return relaxstarts(p, d);
}

bool namedcycle(project &p, diagnosis &d) {
  // What relaxstarts does from the marks once the components have failed.
  for (int i = 0; i < p.nract; ++i) p.st[i] = p.relax.saved[i] = nostart;
  p.st[0] = p.relax.saved[0] = 0;
  p.relax.linked = false;
  return relaxpasses(p, p.st.data(), p.relax, nullptr, nullptr, &d);
}

bool normlags(project &p) {
  // Each arc is raised on its own, so the order of the rows does not matter.
  const int end = p.nract - 1;
  bool raised = false;
  for (int i = 0; i < p.nract; ++i) {
    const int *row = p.suc(i);
    int *lags = p.lag(i);
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int j = row[k];
      if (i == 0 && j != 0 && lags[k] < 0) lags[k] = 0, raised = true;
      if (j == end && i != end && lags[k] < p.dur[i]) lags[k] = p.dur[i], raised = true;
    }
  }
  return raised;
}

} // namespace quorrel
