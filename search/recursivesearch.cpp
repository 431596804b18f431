// The recursive search: dissolves the tree from its leaves towards activity 0
// and cuts off the groups whose delay raises the net present value.
//
// The passes of the search close only leaves of the open tree, and activity 0
// never closes, so the open tree always holds activity 0 and the one open
// neighbour of an activity that closes is its neighbour towards activity 0:
// its parent when the tree is hung from activity 0. What happens to an
// activity v therefore depends on the part of the tree below it alone:
//
//  - v closes at the first examination, in the kind of pass its parent arc
//    calls for (the first pass when the arc leaves v, the second when it
//    enters v), that comes after the last of its children closed; the passes
//    look at activities in decreasing index and a closing takes effect at
//    once, so that is the same pass when v has a lower index than that child
//    and the pass is of v's kind, else the next pass of v's kind. Activity 0
//    never closes, nor does the end activity when its parent arc leaves it
//    (the deadline arc): the first pass does not look at it.
//  - its dcf, when it closes, is its own marginal value plus, in the order in
//    which they closed, the sums of the children merged into it: every child
//    that hangs by an arc leaving it, and every other child whose sum was 0.0
//    or less; the others were cut off. It is cut off in turn when it hangs by
//    an arc entering it and the sum is above 0.0.
//
// So each activity keeps, from one run to the next, when it closes (`pass`),
// its sum and whether it is cut off, and a run works out again only those
// whose part of the tree changed: the shift step moved their start (so their
// marginal value), gave them a new parent or took a child from them, or the
// same holds for one of their children. Working from the deepest up, an
// activity whose closing, sum and cut are what they were leaves its parent as
// it was; everything else keeps the values of the last run, which are those
// a full run would find, since the part of the tree they depend on is the
// same and so are its marginal values. The passes' order of closing, and with
// it the rounding of every sum, is that of the full passes.
//
// Its assertions name the unit "quorrel", as the program's messages always have.
#include <algorithm>
#include <climits>
#include <cstring>

#include "search/check.h"
#include "search/discount.h"
#include "search/search.h"

namespace quorrel {

namespace {

constexpr int nopass = INT_MAX; // `pass` of an activity that stays open

// The marginal value of delaying i, -interest * cf * discount(interest,
// st + dur).
inline double marginal(const project &p, int i, double interest) {
  const int at = p.st[i] + p.dur[i];
  double v = -interest * p.cf[i] * discount(interest, at);
  return v;
}

// One run of the recursive search over the tree hung from activity 0.
struct searchrun {
  const project &p;
  searchstate &s;
  const int n;
  const double interest;

  treenode *nd;

  searchrun(const project &proj, searchstate &state, double rate)
      : p(proj), s(state), n(proj.nract), interest(rate), nd(state.tree.data()) {}

  // ---- the tree hung from activity 0: parent, parent arc, children --------
  void addkid(int v, int k) {
    nd[k].sibprev = -1;
    nd[k].sibnext = nd[v].kid;
    if (nd[v].kid >= 0) nd[nd[v].kid].sibprev = k;
    nd[v].kid = k;
  }
  void dropkid(int v, int k) {
    if (nd[k].sibprev >= 0) nd[nd[k].sibprev].sibnext = nd[k].sibnext;
    else nd[v].kid = nd[k].sibnext;
    if (nd[k].sibnext >= 0) nd[nd[k].sibnext].sibprev = nd[k].sibprev;
  }

  // The tree list without the arcs the shift steps removed, in its order
  // (the order of the live arcs is kept: the charts list them so); the slots
  // held by the activities follow.
  void compacttree(bool remap) {
    int *slotto = s.slotto.data();
    int kept = 0;
    for (int t = 0; t < s.nrtree; ++t) {
      if (s.tdead[t] != 0) {
        slotto[t] = -1;
        continue;
      }
      slotto[t] = kept;
      s.ttail[kept] = s.ttail[t];
      s.thead[kept] = s.thead[t];
      s.tdead[kept] = 0;
      ++kept;
    }
    s.nrtree = kept;
    if (remap)
      for (int v = 1; v < n; ++v) nd[v].pslot = slotto[nd[v].pslot];
  }

  // Hangs the tree from activity 0, breadth first; `order` lists parents
  // before children. Every activity must be reached: the tree spans them.
  void hangtree() {
    compacttree(false);
    // The tree arcs by activity, in tables that are free until the run
    // settles: slotto once the list is compacted, kids and redo.
    int *first = s.kids.data(), *fill = s.redo.data(), *adj = s.slotto.data();
    for (int i = 0; i <= n; ++i) first[i] = 0;
    for (int t = 0; t < s.nrtree; ++t) {
      ++first[s.ttail[t] + 1];
      ++first[s.thead[t] + 1];
    }
    for (int i = 0; i < n; ++i) first[i + 1] += first[i];
    for (int i = 0; i < n; ++i) fill[i] = first[i];
    for (int t = 0; t < s.nrtree; ++t) {
      adj[fill[s.ttail[t]]++] = t;
      adj[fill[s.thead[t]]++] = t;
    }
    for (int v = 0; v < n; ++v) {
      nd[v].parent = -1;
      nd[v].kid = -1;
    }
    int *order = s.order.data();
    order[0] = 0;
    nd[0].depth = 0;
    int placed = 1;
    for (int q = 0; q < placed; ++q) {
      const int v = order[q];
      for (int e = first[v]; e < first[v + 1]; ++e) {
        const int t = adj[e];
        const bool out = s.ttail[t] == v; // the arc leaves v: k hangs by an arc entering it
        const int k = out ? s.thead[t] : s.ttail[t];
        if (k == 0 || nd[k].parent >= 0) continue;
        nd[k].parent = v;
        nd[k].pslot = t;
        nd[k].up = out ? 0 : 1;
        nd[k].depth = nd[v].depth + 1;
        addkid(v, k);
        order[placed++] = k;
      }
    }
    QCHECK(placed == n, "ss>0", "quorrel");
  }

  // ---- when an activity closes, its sum, its cut ----------------------------
  // An activity closes in pass `pass` (0, 1, ...: the first and the second
  // pass of the first sweep, and so on); within a pass activities close in
  // decreasing index, so pass and index order every closing of a run.

  // Works out v from its children; true when its closing, sum or cut changed.
  bool settle(int v) {
    int pass = nopass;
    double sum = 0.0;
    bool cut = false;
    if (v != 0 && !(v == n - 1 && nd[v].up != 0)) {
      int *kids = s.kids.data();
      int m = 0;
      for (int k = nd[v].kid; k >= 0; k = nd[k].sibnext) kids[m++] = k;
      const treenode *w = nd;
      // In the order they closed: by pass, within a pass in decreasing index.
      if (m > 1)
        std::sort(kids, kids + m, [w](int a, int b) {
          return w[a].pass < w[b].pass || (w[a].pass == w[b].pass && a > b);
        });
      treenode &x = nd[v];
      x.at = p.st[v] + p.dur[v];
      sum = marginal(p, v, interest);
      for (int c = 0; c < m; ++c)
        if (nd[kids[c]].cut == 0) sum = sum + nd[kids[c]].sum;
      const int kind = nd[v].up != 0 ? 0 : 1; // first pass or second
      if (m == 0) {
        pass = kind;
      } else {
        const int lastkid = kids[m - 1], last = nd[lastkid].pass;
        if (last % 2 == kind) pass = v < lastkid ? last : last + 2;
        else pass = last + 1;
      }
      cut = kind == 1 && sum > 0.0;
    }
    const bool changed = pass != nd[v].pass || (nd[v].cut != 0) != cut ||
                         std::memcmp(&sum, &nd[v].sum, sizeof sum) != 0;
    nd[v].pass = pass;
    nd[v].sum = sum;
    if (cut != (nd[v].cut != 0)) {
      nd[v].cut = cut ? 1 : 0;
      if (cut) {
        s.cutat[v] = s.nrcutnow;
        s.cuthead[s.nrcutnow++] = v;
      } else {
        const int at = s.cutat[v], last = s.cuthead[--s.nrcutnow];
        s.cuthead[at] = last;
        s.cutat[last] = at;
      }
    }
    return changed;
  }

  // Every activity worked out, children first.
  void settleall() {
    s.nrcutnow = 0;
    for (int v = 0; v < n; ++v) {
      nd[v].cut = 0;
      nd[v].pass = nopass;
      nd[v].sum = 0.0;
      nd[v].moved = 0;
      nd[v].queued = 0;
    }
    for (int q = n - 1; q >= 0; --q) settle(s.order[q]);
  }

  // ---- the activities to work out again, deepest first ------------------------
  // While the shift step's changes are taken in, depths still change, so the
  // activities are only listed; then they go into one list per depth
  // (bucket), and the depths are taken from the deepest up.
  int nrlisted = 0;
  void list(int v) {
    if (nd[v].queued != 0) return;
    nd[v].queued = 1;
    s.redo[nrlisted++] = v;
  }
  void intobucket(int v) {
    const int d = nd[v].depth;
    nd[v].link = s.bucket[d];
    s.bucket[d] = v;
  }
  void settlelisted() {
    int deepest = 0;
    for (int k = 0; k < nrlisted; ++k) {
      intobucket(s.redo[k]);
      deepest = std::max(deepest, nd[s.redo[k]].depth);
    }
    int waiting = nrlisted;
    for (int d = deepest; d >= 0 && waiting > 0; --d)
      while (s.bucket[d] >= 0) {
        const int v = s.bucket[d];
        s.bucket[d] = nd[v].link;
        nd[v].queued = 0;
        --waiting;
        const int u = nd[v].parent;
        if (settle(v) && u >= 0 && nd[u].queued == 0) {
          nd[u].queued = 1;
          intobucket(u); // at depth d - 1
          ++waiting;
        }
      }
  }

  // The shift step since the last run: stage by stage, the cut subtree headed
  // by r left its parent through the removal of its cut arc and was hung from
  // the head h of the arc t -> h that entered the tree, t in the subtree (the
  // arcs entered in the order of the stages, after the tree list of the last
  // run). The subtree is hung again from t: the parent arcs along the chain
  // from t up to r turn round. Its depths follow from h's, which is outside
  // the subtrees still waiting at that stage and so final already. Everything
  // whose part of the tree or marginal value changed is queued.
  bool carry() {
    const int cuts = s.nrcut;
    if (s.nrtree != s.carriedtree + cuts) return false;
    for (int c = 0; c < cuts; ++c) {
      const int at = s.carriedtree + c;
      const int t = s.ttail[at], h = s.thead[at];
      if (t < 0 || t >= n || nd[t].moved == 0) return false;
      const int r = s.owner[t];
      const int j = nd[r].parent;
      list(j);
      int v = t, newparent = h, newslot = at;
      char newup = 1; // the arc t -> h leaves t
      for (;;) {
        const int oldparent = nd[v].parent, oldslot = nd[v].pslot;
        const char oldup = nd[v].up;
        dropkid(oldparent, v);
        nd[v].parent = newparent;
        nd[v].pslot = newslot;
        nd[v].up = newup;
        addkid(newparent, v);
        if (v == r) break;
        newparent = v;
        newslot = oldslot;
        newup = oldup != 0 ? 0 : 1;
        v = oldparent;
      }
      // Depths and marginal values, over the members, from t down.
      int *stack = s.order.data();
      int top = 0;
      stack[top++] = t;
      while (top > 0) {
        const int k = stack[--top];
        nd[k].moved = 0;
        nd[k].depth = nd[nd[k].parent].depth + 1;
        if (nd[k].at != p.st[k] + p.dur[k]) list(k);
        for (int m = nd[k].kid; m >= 0; m = nd[m].sibnext)
          if (nd[m].moved != 0 && s.owner[m] == r) stack[top++] = m;
      }
      // The chain that turned round, from r now up to t.
      for (int k = r;; k = nd[k].parent) {
        list(k);
        if (k == t) break;
      }
      list(h);
    }
    // Deepest first: an activity is worked out after all its children, and
    // its parent only when what it hands up changed.
    settlelisted();
    return true;
  }

  // ---- what the shift step reads ------------------------------------------------
  // Each cut subtree: its head r, r's parent arc (the cut arc), and its group:
  // r and, below it, every activity merged on the way up (not below a child
  // that was cut off itself, which heads a group of its own).
  void handover() {
    word *shift = s.shiftset.data();
    int *stack = s.order.data();
    const int cuts = s.nrcutnow;
    for (int c = 0; c < cuts; ++c) {
      const int r = s.cuthead[c];
      s.cuttail[c] = nd[r].parent;
      s.cutarc[c] = nd[r].pslot;
      s.groupfirst[r] = -1;
      int last = -1, top = 0;
      stack[top++] = r;
      while (top > 0) {
        const int k = stack[--top];
        s.owner[k] = r;
        nd[k].moved = 1;
        setadd(shift, k);
        s.groupnext[k] = -1;
        if (last >= 0) s.groupnext[last] = k;
        else s.groupfirst[r] = k;
        last = k;
        for (int m = nd[k].kid; m >= 0; m = nd[m].sibnext)
          if (nd[m].cut == 0) stack[top++] = m;
      }
    }
    s.nrcut = cuts;
  }
};

} // namespace

void recursivesearch(const project &p, searchstate &s, double interest) {
  searchrun run(p, s, interest);
  // The sums carried hold for the rate they were found with.
  if (std::memcmp(&s.carriedrate, &interest, sizeof interest) != 0) s.carried = false;
  if (!s.carried || !run.carry()) {
    run.hangtree();
    run.settleall();
    // A run that carries on follows a shift step, which empties shiftset.
    setclear(s.shiftset.data(), s.nrbin);
  }
  // The shift step adds one arc per cut subtree after these; the removed ones
  // go when the list would not hold them.
  if (s.nrtree + s.nrcutnow > static_cast<int>(s.ttail.size())) run.compacttree(true);
  run.handover();
  s.carriedtree = s.nrtree;
  s.carriedrate = interest;
  s.carried = true;
}

} // namespace quorrel
