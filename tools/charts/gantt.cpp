#include "tools/charts/gantt.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "formats/activitylabel.h"
#include "tools/charts/svgtext.h"
#include "tools/reports/solvereport.h"

namespace quorrel {

namespace {

// Layout in pixels; the room for the row labels at the left grows with them.
constexpr double width = 1100, right = 30;
constexpr double narrowest = 70, widest = 330, perchar = 6.2;
constexpr double plottop = 104;      // below title, legend and the upper axis labels
constexpr double chartheight = 1200; // rows share this once there are many
constexpr double tallestrow = 22, thinnestrow = 1.2;
// Renderers refuse an image taller than 32,767 pixels: the rows of a chart of
// very many activities grow thinner still to keep it within that.
constexpr double tallestchart = 32767;
constexpr double minbar = 2;       // the narrowest bar drawn
constexpr int maxlinked = 300;     // above this many activities the links would hide the bars
const char *const maxdash = "4 3"; // the dashes of a maximal lag's link

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least x.
long long wholestep(double x) { return static_cast<long long>(std::max(1.0, roundstep(x))); }

const char *signclass(double cf) { return cf > 0 ? "pos" : cf < 0 ? "neg" : "zero"; }

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The characters of a UTF-8 text.
std::size_t characters(const std::string &s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

// The first `keep` characters of a UTF-8 text, never part of one.
std::string firstcharacters(const std::string &s, std::size_t keep) {
  std::size_t at = 0;
  for (std::size_t k = 0; at < s.size(); ++at)
    if (!continuation(s[at]) && k++ == keep) break;
  return s.substr(0, at);
}

// Whether the tree arc u -> v, tight in the schedule, is a maximal lag: one
// that lets v start before u, st[v] = st[u] + lag with a lag below 0, which
// says that u starts at most -lag after v. (The deadline arc, end -> start, is
// the deadline line.)
bool maximal(const ganttchart &g, int u, int v) {
  return g.st[v] < g.st[u] && !(u == g.nract - 1 && v == 0);
}

// Where everything goes: the room for the labels, the time range and its
// scale, and the height of the rows.
struct layout {
  double left, plotwidth;
  long long t0, t1;
  double scale;
  double row, bar, plotbottom, height;
  bool thinned;         // rows below the thinnest, to stay within the tallest chart
  bool maxlinks;        // a link drawn is a maximal lag
  long long labelevery; // every labelevery-th row is labelled
  long long tick;       // time units between two grid lines
  double x(long long t) const { return left + static_cast<double>(t - t0) * scale; }
};

// An activity as the file names it: by a project file's id, else by its
// number in the file.
std::string activityof(const ganttchart &g, int i) {
  return g.info != nullptr ? activityname(*g.info, i) : std::to_string(i + 1);
}

// A project file's name of activity i, or "".
std::string nameof(const ganttchart &g, int i) {
  if (g.info == nullptr || g.info->name.empty()) return "";
  return g.info->name[static_cast<std::size_t>(i)];
}

// An activity as its row names it: by the project file's name, else as the
// file names it.
std::string rowlabel(const ganttchart &g, int i) {
  if (!nameof(g, i).empty()) return nameof(g, i);
  return activityof(g, i);
}

// An activity as its tooltip names it: as the file does, with its name.
std::string tipname(const ganttchart &g, int i) {
  std::string s = activityof(g, i);
  if (!nameof(g, i).empty()) s += " (" + nameof(g, i) + ")";
  return s;
}

std::vector<std::string> rowlabels(const ganttchart &g) {
  std::vector<std::string> label(static_cast<std::size_t>(g.nract));
  for (int i = 0; i < g.nract; ++i) label[static_cast<std::size_t>(i)] = rowlabel(g, i);
  return label;
}

// The layout for the labels, which are cut to the room they get.
layout layoutof(const ganttchart &g, std::vector<std::string> &label) {
  const int n = g.nract;
  layout l{};
  std::size_t longest = 0;
  for (const std::string &s : label) longest = std::max(longest, characters(s));
  l.left = std::clamp(14 + perchar * static_cast<double>(longest), narrowest, widest);
  l.plotwidth = width - l.left - right;
  const std::size_t fits = static_cast<std::size_t>((l.left - 14) / perchar);
  for (std::string &s : label)
    if (characters(s) > fits) s = firstcharacters(s, fits - 1) + "~";

  // The time range shows every bar, every outline and the deadline.
  l.t0 = 0;
  l.t1 = g.deadline;
  for (int i = 0; i < n; ++i)
    for (long long a : {g.st[i], g.earliest[i]}) {
      l.t0 = std::min({l.t0, a, a + g.dur[i]});
      l.t1 = std::max({l.t1, a, a + g.dur[i]});
    }
  if (l.t1 <= l.t0) l.t1 = l.t0 + 1;
  l.scale = l.plotwidth / static_cast<double>(l.t1 - l.t0);

  l.row = std::clamp(chartheight / n, thinnestrow, tallestrow);
  l.thinned = plottop + l.row * n + 40 > tallestchart;
  if (l.thinned) l.row = (tallestchart - plottop - 40) / n;
  l.bar = l.row >= 4 ? l.row * 0.7 : l.row * 0.9;
  l.plotbottom = plottop + l.row * n;
  l.height = l.plotbottom + 40;
  // Label every row when there is room, else every labelevery-th.
  l.labelevery = wholestep(11.0 / l.row);
  l.tick = wholestep(static_cast<double>(l.t1 - l.t0) / 16.0);
  l.maxlinks = false;
  if (g.links != nullptr && n <= maxlinked)
    for (const std::pair<int, int> &k : *g.links)
      l.maxlinks = l.maxlinks || maximal(g, k.first, k.second);
  return l;
}

void addstyle(std::string &svg, const layout &l) {
  svgadd(svg, "<style>\n"
              ".pos { fill: #2a9d5c; stroke: #2a9d5c; }\n"
              ".neg { fill: #d1495b; stroke: #d1495b; }\n"
              ".zero { fill: #6c757d; stroke: #6c757d; }\n"
              ".bar { stroke: none; }\n"
              ".earliest { fill: none; stroke-opacity: 0.45; stroke-dasharray: 3 2; }\n"
              ".milestone { stroke: none; }\n"
              ".grid { stroke: #e2e2e2; stroke-width: 1; }\n"
              ".axis { stroke: #555; stroke-width: 1; }\n"
              ".deadline { stroke: #6a1b9a; stroke-width: 1.5; stroke-dasharray: 6 3; }\n"
              "text { fill: #222; }\n"
              "</style>\n");
  // An arrow ends a minimal lag, a bar across a maximal one.
  const double marker = l.row >= 8 ? 6.0 : 4.0;
  std::string limit;
  if (l.maxlinks)
    svgadd(limit,
           "<marker id=\"limit\" viewBox=\"0 0 8 8\" refX=\"7\" refY=\"4\" "
           "markerWidth=\"%.1f\" markerHeight=\"%.1f\" orient=\"auto\"><path d=\"M7 0V8\" "
           "stroke=\"#333\" stroke-width=\"2\"/></marker>",
           marker, marker);
  svgadd(svg,
         "<defs><marker id=\"arrow\" viewBox=\"0 0 8 8\" refX=\"7\" refY=\"4\" "
         "markerWidth=\"%.1f\" markerHeight=\"%.1f\" orient=\"auto\"><path d=\"M0 0L8 "
         "4L0 8z\" fill=\"#333\"/></marker>%s</defs>\n",
         marker, marker, limit.c_str());
  svgadd(svg, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
}

// Title and parameters.
void addtitle(std::string &svg, const ganttchart &g, const layout &l) {
  const int n = g.nract;
  svgadd(svg,
         "<text x=\"%.0f\" y=\"24\" font-size=\"16\" font-weight=\"bold\">%s: NPV %.2f</text>\n",
         l.left, svgescaped(g.name).c_str(), g.npv);
  std::string thinned;
  if (l.thinned)
    svgadd(thinned, "; rows of %.2f px, to keep the chart within %.0f px", l.row, tallestchart);
  svgadd(
      svg,
      "<text x=\"%.0f\" y=\"44\" font-size=\"12\">%d activities, deadline %d (earliest end %+d), "
      "%s, interest %s%s%s</text>\n",
      l.left, n, g.deadline, g.params.offset,
      g.given ? "given cash flows"
              : (std::to_string(g.params.pctneg) + "% negative cash flows").c_str(),
      numbertext(g.params.interest).c_str(),
      g.resources != nullptr ? "; under the bars what each resource is used, its capacity dashed"
      : g.links == nullptr   ? ""
      : n > maxlinked        ? "; the tight relations are not drawn above 300 activities"
                             : "; arrows: the relations that hold each activity where it is",
      thinned.c_str());
}

void addlegend(std::string &svg, const layout &l) {
  double lx = l.left;
  for (const char *c : {"pos", "neg", "zero"}) {
    const char *what = c[0] == 'p'   ? "positive cash flow"
                       : c[0] == 'n' ? "negative cash flow"
                                     : "no cash flow";
    svgadd(svg, "<rect class=\"%s\" x=\"%.0f\" y=\"56\" width=\"14\" height=\"10\"/>", c, lx);
    svgadd(svg, "<text x=\"%.0f\" y=\"65\" font-size=\"11\">%s</text>\n", lx + 18, what);
    lx += 150;
  }
  svgadd(svg, "<rect class=\"earliest zero\" x=\"%.0f\" y=\"56\" width=\"14\" height=\"10\"/>", lx);
  svgadd(svg, "<text x=\"%.0f\" y=\"65\" font-size=\"11\">earliest start</text>\n", lx + 18);
  lx += 130;
  svgadd(svg, "<line class=\"deadline\" x1=\"%.0f\" y1=\"61\" x2=\"%.0f\" y2=\"61\"/>", lx,
         lx + 18);
  svgadd(svg, "<text x=\"%.0f\" y=\"65\" font-size=\"11\">deadline</text>\n", lx + 24);
  if (!l.maxlinks) return;
  lx += 96;
  svgadd(svg,
         "<path d=\"M%.0f 61H%.0f\" fill=\"none\" stroke=\"#333\" stroke-width=\"1.1\" "
         "stroke-dasharray=\"%s\" marker-end=\"url(#limit)\"/>",
         lx, lx + 18, maxdash);
  svgadd(svg, "<text x=\"%.0f\" y=\"65\" font-size=\"11\">maximal lag</text>\n", lx + 24);
}

// Time axis: grid lines, and labels above and below the rows: the time above,
// and below it too, or the date of that time with a start date (on every
// other line where the lines stand too close for a date), and the unit in the
// axis title.
void addtimeaxis(std::string &svg, const layout &l, const calendar *cal) {
  const bool dated = cal != nullptr && cal->dated;
  const long long every = dated && static_cast<double>(l.tick) * l.scale < 70 ? 2 : 1;
  const long long t0 = l.t0, tick = l.tick;
  svgadd(svg, "<g class=\"timeaxis\">\n");
  for (long long t = (t0 >= 0 ? (t0 + tick - 1) / tick : -(-t0 / tick)) * tick; t <= l.t1;
       t += tick) {
    double xt = l.x(t);
    svgadd(svg, "<line class=\"grid\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>", xt,
           plottop, xt, l.plotbottom);
    svgadd(svg, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"middle\">%lld</text>",
           xt, plottop - 6, t);
    if (!dated)
      svgadd(svg, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"middle\">%lld</text>",
             xt, l.plotbottom + 16, t);
    else if ((t / tick) % every == 0)
      svgadd(svg,
             "<text class=\"date\" x=\"%.2f\" y=\"%.2f\" font-size=\"10\" "
             "text-anchor=\"middle\">%s</text>",
             xt, l.plotbottom + 16, cal->date(t).c_str());
    svgadd(svg, "\n");
  }
  svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>", l.left,
         plottop, l.left + l.plotwidth, plottop);
  svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>\n", l.left,
         l.plotbottom, l.left + l.plotwidth, l.plotbottom);
  const std::string title = cal != nullptr ? cal->axistitle() : "time units";
  svgadd(svg,
         "<text class=\"axistitle\" x=\"%.0f\" y=\"%.2f\" font-size=\"11\" "
         "text-anchor=\"end\">%s</text>\n",
         width - right, l.plotbottom + 32, title.c_str());
  svgadd(svg, "<text x=\"%.0f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\">activity</text>\n",
         l.left - 6, plottop - 22);
  svgadd(svg, "</g>\n");
}

// Rows: a stripe on every other one while they are tall enough to follow,
// and the labels.
void addrows(std::string &svg, int n, const layout &l, const std::vector<std::string> &label) {
  const double row = l.row;
  if (row >= 6)
    for (int i = 1; i < n; i += 2)
      svgadd(svg, "<rect x=\"%.0f\" y=\"%.2f\" width=\"%.0f\" height=\"%.2f\" fill=\"#f4f4f4\"/>\n",
             l.left, plottop + row * i, l.plotwidth, row);
  const double labelsize = row >= 14 ? 11 : 10;
  for (int i = 0; i < n; i += static_cast<int>(l.labelevery)) {
    double yc = plottop + row * (i + 0.5);
    svgadd(svg,
           "<text class=\"label\" x=\"%.0f\" y=\"%.2f\" font-size=\"%.0f\" "
           "text-anchor=\"end\">%s</text>",
           l.left - 6, yc + labelsize * 0.35, labelsize,
           svgescaped(label[static_cast<std::size_t>(i)]).c_str());
    if (l.labelevery > 1)
      svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>",
             l.left - 4, yc, l.left, yc);
    svgadd(svg, "\n");
  }
}

// Outlines at the earliest starts, drawn before the bars, so that a bar at its
// earliest start covers its own outline. Dashes do not show on thin rows; a
// thin solid line does.
void addoutlines(std::string &svg, const ganttchart &g, const layout &l) {
  const double row = l.row, bar = l.bar;
  const char *thin = row >= 6 ? "" : " style=\"stroke-width: 0.6; stroke-dasharray: none\"";
  for (int i = 0; i < g.nract; ++i) {
    long long a = std::min(g.earliest[i], g.earliest[i] + g.dur[i]);
    svgadd(svg,
           "<rect class=\"earliest %s\" data-activity=\"%d\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
           "height=\"%.2f\"%s/>\n",
           signclass(g.cf[i]), i, l.x(a), plottop + row * i + (row - bar) / 2,
           std::abs(g.dur[i]) * l.scale, bar, thin);
  }
}

// The bars, each with its tooltip, and a diamond on an activity of no duration.
void addbars(std::string &svg, const ganttchart &g, const layout &l) {
  const double row = l.row, bar = l.bar;
  for (int i = 0; i < g.nract; ++i) {
    long long a = std::min(g.st[i], g.st[i] + g.dur[i]);
    double y = plottop + row * i + (row - bar) / 2;
    // A bar narrower than a pixel or two (a short activity on a long time
    // axis) is widened about its middle, so that every activity shows.
    double xa = l.x(a), w = std::abs(g.dur[i]) * l.scale;
    if (w < minbar) {
      xa -= (minbar - w) / 2;
      w = minbar;
    }
    svgadd(svg,
           "<rect class=\"bar %s\" data-activity=\"%d\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
           "height=\"%.2f\"><title>activity %s: start %d, finish %d, duration %d, cash flow "
           "%s, earliest start %d</title></rect>\n",
           signclass(g.cf[i]), i, xa, y, w, bar, svgescaped(tipname(g, i)).c_str(), g.st[i],
           g.st[i] + g.dur[i], g.dur[i], numbertext(g.cf[i]).c_str(), g.earliest[i]);
    if (g.dur[i] == 0) {
      double h = std::min(bar / 2 + 1, 6.0), xc = l.x(g.st[i]), yc = y + bar / 2;
      svgadd(svg,
             "<path class=\"milestone %s\" d=\"M%.2f %.2fl%.2f %.2fl%.2f %.2fl%.2f %.2fz\"/>\n",
             signclass(g.cf[i]), xc - h, yc, h, -h, h, h, -h, h);
    }
  }
}

// One link from the point of `from`'s bar nearest in time to `to`'s start,
// down or up to `to`'s row, then along it to `to`'s start; `attrs` go into
// the path.
void addlink(std::string &svg, const ganttchart &g, const layout &l, int from, int to,
             const char *attrs) {
  const double row = l.row, bar = l.bar;
  double xs = std::clamp(l.x(g.st[to]), l.x(std::min(g.st[from], g.st[from] + g.dur[from])),
                         l.x(std::max(g.st[from], g.st[from] + g.dur[from])));
  double xv = l.x(g.st[to]);
  double yu = plottop + row * (from + 0.5), yv = plottop + row * (to + 0.5);
  if (std::fabs(xs - xv) < 0.5) {
    // Straight down (or up) to the edge of the bar.
    double ye = yv + (to > from ? -bar / 2 : bar / 2);
    svgadd(svg, "<path %s d=\"M%.2f %.2fV%.2f\"/>\n", attrs, xs, yu, ye);
  } else {
    svgadd(svg, "<path %s d=\"M%.2f %.2fV%.2fH%.2f\"/>\n", attrs, xs, yu, yv, xv);
  }
}

// The tight relations, as planning tools draw dependencies: a minimal lag u ->
// v from u's bar to v's start, ending in an arrow (v starts no earlier); a
// maximal lag, which lets v start before u, the other way, from v's bar to
// u's start, dashed and ending in a bar (u starts no later). Either way a link
// runs forward in time; data-from and data-to name the arc.
void addlinks(std::string &svg, const ganttchart &g, const layout &l) {
  const int n = g.nract;
  if (g.links == nullptr || n > maxlinked) return;
  svgadd(svg,
         "<g class=\"links\" fill=\"none\" stroke=\"#333\" stroke-width=\"%.1f\" "
         "stroke-opacity=\"0.75\" marker-end=\"url(#arrow)\">\n",
         l.row >= 8 ? 1.1 : 0.7);
  for (const std::pair<int, int> &k : *g.links) {
    const int u = k.first, v = k.second;
    if (u == n - 1 && v == 0) continue;
    std::string attrs;
    svgadd(attrs, "data-from=\"%d\" data-to=\"%d\"", u, v);
    if (!maximal(g, u, v)) {
      addlink(svg, g, l, u, v, attrs.c_str());
      continue;
    }
    svgadd(attrs, " class=\"max\" stroke-dasharray=\"%s\" marker-end=\"url(#limit)\"", maxdash);
    addlink(svg, g, l, v, u, attrs.c_str());
  }
  svgadd(svg, "</g>\n");
}

// The deadline, over everything.
void adddeadline(std::string &svg, const ganttchart &g, const layout &l) {
  double xd = l.x(g.deadline);
  svgadd(svg, "<line class=\"deadline\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", xd,
         plottop - 22, xd, l.plotbottom);
  svgadd(svg,
         "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"%s\">deadline %d</text>\n",
         xd + (xd > width / 2 ? -4 : 4), plottop - 22, xd > width / 2 ? "end" : "start",
         g.deadline);
}

} // namespace

// Height of the band of one resource's profile.
constexpr double profileband = 76;

// Each resource's profile as a step line under the chart, the capacity as a
// dashed line, both on the time axis of the bars.
void addprofiles(std::string &svg, const ganttchart &g, const layout &l, double top) {
  const project &p = *g.resources;
  for (int k = 0; k < p.nrren; ++k) {
    // The profile as its steps: the use changes only where an activity
    // starts or finishes.
    std::vector<std::pair<long long, int>> change;
    for (int i = 0; i < g.nract; ++i)
      if (g.dur[i] > 0 && p.demand(i, k) != 0) {
        change.push_back({g.st[i], p.demand(i, k)});
        change.push_back({static_cast<long long>(g.st[i]) + g.dur[i], -p.demand(i, k)});
      }
    std::sort(change.begin(), change.end());
    std::vector<std::pair<long long, int>> steps; // from this time on, this use
    int now = 0;
    for (std::size_t c = 0; c < change.size(); ++c) {
      now += change[c].second;
      if (c + 1 == change.size() || change[c + 1].first != change[c].first)
        steps.push_back({change[c].first, now});
    }
    int peak = std::max(1, p.cap[k]);
    for (const auto &[t, u] : steps) peak = std::max(peak, u);
    const double y0 = top + k * profileband + 14, h = profileband - 26;
    auto y = [&](int v) { return y0 + h - h * v / peak; };
    std::string name = g.resourcenames != nullptr && k < static_cast<int>(g.resourcenames->size())
                           ? (*g.resourcenames)[k]
                           : std::to_string(k + 1);
    svgadd(svg, "<text x=\"%.0f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\">%s</text>\n",
           l.left - 6, y0 + h / 2, svgescaped(name).c_str());
    svgadd(svg, "<text x=\"%.0f\" y=\"%.2f\" font-size=\"10\" text-anchor=\"end\">cap %d</text>\n",
           l.left - 6, y0 + h / 2 + 13, p.cap[k]);
    svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", l.left,
           y0 + h, l.x(l.t1), y0 + h);
    std::string path;
    svgadd(path, "M%.2f,%.2f", l.x(l.t0), y(0));
    int level = 0;
    for (const auto &[t, u] : steps) {
      svgadd(path, " L%.2f,%.2f L%.2f,%.2f", l.x(t), y(level), l.x(t), y(u));
      level = u;
    }
    svgadd(path, " L%.2f,%.2f Z", l.x(l.t1), y(0));
    svgadd(svg, "<path d=\"%s\" fill=\"#9ecae1\" stroke=\"#3182bd\"/>\n", path.c_str());
    svgadd(svg,
           "<line x1=\"%.0f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#d62728\" "
           "stroke-dasharray=\"5,3\"><title>capacity %d</title></line>\n",
           l.left, y(p.cap[k]), l.x(l.t1), y(p.cap[k]), p.cap[k]);
  }
}

std::string ganttsvg(const ganttchart &g) {
  std::vector<std::string> label = rowlabels(g);
  layout l = layoutof(g, label);
  const double profiletop = l.height;
  if (g.resources != nullptr) l.height += profileband * g.resources->nrren;
  std::string svg;
  svgopen(svg, width, l.height);
  addstyle(svg, l);
  addtitle(svg, g, l);
  addlegend(svg, l);
  addtimeaxis(svg, l, g.cal);
  addrows(svg, g.nract, l, label);
  addoutlines(svg, g, l);
  addbars(svg, g, l);
  addlinks(svg, g, l);
  adddeadline(svg, g, l);
  if (g.resources != nullptr) addprofiles(svg, g, l, profiletop);
  svgadd(svg, "</svg>\n");
  return svg;
}

ganttchart solvedchart(const std::string &name, const toolparams &shown, const project &p,
                       const searchstate &s, const instancesetup &u,
                       std::vector<std::pair<int, int>> &links) {
  links.clear();
  for (int a = 0; a < s.nrtree; ++a)
    if (s.tdead[a] == 0) links.push_back({s.ttail[a], s.thead[a]});
  return ganttchart{.name = name,
                    .npv = s.npv,
                    .params = shown,
                    .nract = p.nract,
                    .deadline = p.deadline,
                    .dur = p.dur.data(),
                    .cf = p.cf.data(),
                    .st = p.st.data(),
                    .earliest = u.earliest.data(),
                    .given = u.given,
                    .info = &u.info,
                    .links = &links};
}

} // namespace quorrel
