#include "tools/charts/gantt.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
constexpr double minbar = 2;   // the narrowest bar drawn
constexpr int maxlinked = 300; // above this many activities the links would hide the bars

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least x.
long long wholestep(double x) { return static_cast<long long>(std::max(1.0, roundstep(x))); }

const char *signclass(double cf) { return cf > 0 ? "pos" : cf < 0 ? "neg" : "zero"; }

} // namespace

std::string ganttsvg(const ganttchart &g) {
  const int n = g.nract;
  // Row labels: the project file's names, else its ids, else the indices.
  std::vector<std::string> label(static_cast<std::size_t>(n));
  std::size_t longest = 0;
  for (int i = 0; i < n; ++i) {
    std::string &l = label[static_cast<std::size_t>(i)];
    if (g.names != nullptr && !g.names[i].empty()) l = g.names[i];
    else if (g.ids != nullptr && !g.ids[i].empty()) l = g.ids[i];
    else if (g.ids != nullptr) l = i == 0 ? "(start)" : "(end)"; // added by the reader
    else l = std::to_string(i);
    longest = std::max(longest, l.size());
  }
  const double left = std::clamp(14 + perchar * static_cast<double>(longest), narrowest, widest);
  const double plotwidth = width - left - right;
  const std::size_t fits = static_cast<std::size_t>((left - 14) / perchar);
  for (std::string &l : label)
    if (l.size() > fits) l = l.substr(0, fits - 1) + "~";

  // The time range shows every bar, every outline and the deadline.
  long long t0 = 0, t1 = g.deadline;
  for (int i = 0; i < n; ++i)
    for (long long a : {g.st[i], g.earliest[i]}) {
      t0 = std::min({t0, a, a + g.dur[i]});
      t1 = std::max({t1, a, a + g.dur[i]});
    }
  if (t1 <= t0) t1 = t0 + 1;
  const double scale = plotwidth / static_cast<double>(t1 - t0);
  auto x = [&](long long t) { return left + static_cast<double>(t - t0) * scale; };

  const double row = std::clamp(chartheight / n, thinnestrow, tallestrow);
  const double bar = row >= 4 ? row * 0.7 : row * 0.9;
  const double plotbottom = plottop + row * n;
  const double height = plotbottom + 40;
  // Label every row when there is room, else every labelevery-th.
  const long long labelevery = wholestep(11.0 / row);
  const long long tick = wholestep(static_cast<double>(t1 - t0) / 16.0);

  std::string svg;
  svgopen(svg, width, height);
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
  svgadd(svg,
         "<defs><marker id=\"arrow\" viewBox=\"0 0 8 8\" refX=\"7\" refY=\"4\" "
         "markerWidth=\"%.1f\" markerHeight=\"%.1f\" orient=\"auto\"><path d=\"M0 0L8 "
         "4L0 8z\" fill=\"#333\"/></marker></defs>\n",
         row >= 8 ? 6.0 : 4.0, row >= 8 ? 6.0 : 4.0);
  svgadd(svg, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");

  // Title and parameters.
  svgadd(svg,
         "<text x=\"%.0f\" y=\"24\" font-size=\"16\" font-weight=\"bold\">%s: NPV %.2f</text>\n",
         left, svgescaped(g.name).c_str(), g.npv);
  svgadd(
      svg,
      "<text x=\"%.0f\" y=\"44\" font-size=\"12\">%d activities, deadline %d (earliest end %+d), "
      "%s, interest %s%s</text>\n",
      left, n, g.deadline, g.params.offset,
      g.given ? "given cash flows"
              : (std::to_string(g.params.pctneg) + "% negative cash flows").c_str(),
      numbertext(g.params.interest).c_str(),
      g.links == nullptr ? ""
      : n > maxlinked    ? "; the tight relations are not drawn above 300 activities"
                         : "; arrows: the relations that hold each activity where it is");

  // Legend.
  double lx = left;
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

  // Time axis: grid lines, and labels above and below the rows.
  svgadd(svg, "<g class=\"timeaxis\">\n");
  for (long long t = (t0 >= 0 ? (t0 + tick - 1) / tick : -(-t0 / tick)) * tick; t <= t1;
       t += tick) {
    double xt = x(t);
    svgadd(svg, "<line class=\"grid\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>", xt,
           plottop, xt, plotbottom);
    svgadd(svg,
           "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"middle\">%lld</text>"
           "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"middle\">%lld</text>\n",
           xt, plottop - 6, t, xt, plotbottom + 16, t);
  }
  svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>", left,
         plottop, left + plotwidth, plottop);
  svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>\n", left,
         plotbottom, left + plotwidth, plotbottom);
  svgadd(svg, "<text x=\"%.0f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\">time</text>\n",
         width - right, plotbottom + 32);
  svgadd(svg, "<text x=\"%.0f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\">activity</text>\n",
         left - 6, plottop - 22);
  svgadd(svg, "</g>\n");

  // Rows: a stripe on every other one while they are tall enough to follow.
  if (row >= 6)
    for (int i = 1; i < n; i += 2)
      svgadd(svg, "<rect x=\"%.0f\" y=\"%.2f\" width=\"%.0f\" height=\"%.2f\" fill=\"#f4f4f4\"/>\n",
             left, plottop + row * i, plotwidth, row);
  const double labelsize = row >= 14 ? 11 : 10;
  for (int i = 0; i < n; i += static_cast<int>(labelevery)) {
    double yc = plottop + row * (i + 0.5);
    svgadd(svg,
           "<text class=\"label\" x=\"%.0f\" y=\"%.2f\" font-size=\"%.0f\" "
           "text-anchor=\"end\">%s</text>",
           left - 6, yc + labelsize * 0.35, labelsize,
           svgescaped(label[static_cast<std::size_t>(i)]).c_str());
    if (labelevery > 1)
      svgadd(svg, "<line class=\"axis\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>",
             left - 4, yc, left, yc);
    svgadd(svg, "\n");
  }

  // Outlines first, so that a bar at its earliest start covers its own outline.
  // Dashes do not show on thin rows; a thin solid line does.
  const char *thin = row >= 6 ? "" : " style=\"stroke-width: 0.6; stroke-dasharray: none\"";
  for (int i = 0; i < n; ++i) {
    long long a = std::min(g.earliest[i], g.earliest[i] + g.dur[i]);
    svgadd(svg,
           "<rect class=\"earliest %s\" data-activity=\"%d\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
           "height=\"%.2f\"%s/>\n",
           signclass(g.cf[i]), i, x(a), plottop + row * i + (row - bar) / 2,
           std::abs(g.dur[i]) * scale, bar, thin);
  }
  for (int i = 0; i < n; ++i) {
    long long a = std::min(g.st[i], g.st[i] + g.dur[i]);
    double y = plottop + row * i + (row - bar) / 2;
    // A bar narrower than a pixel or two (a short activity on a long time
    // axis) is widened about its middle, so that every activity shows.
    double xa = x(a), w = std::abs(g.dur[i]) * scale;
    if (w < minbar) {
      xa -= (minbar - w) / 2;
      w = minbar;
    }
    svgadd(svg,
           "<rect class=\"bar %s\" data-activity=\"%d\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
           "height=\"%.2f\"><title>activity %d (%s): start %d, finish %d, duration %d, cash flow "
           "%s, earliest start %d</title></rect>\n",
           signclass(g.cf[i]), i, xa, y, w, bar, i,
           svgescaped(g.names != nullptr && !g.names[i].empty() ? g.names[i]
                      : g.ids != nullptr                        ? g.ids[i]
                                                                : std::to_string(i))
               .c_str(),
           g.st[i], g.st[i] + g.dur[i], g.dur[i], numbertext(g.cf[i]).c_str(), g.earliest[i]);
    if (g.dur[i] == 0) {
      double h = std::min(bar / 2 + 1, 6.0), xc = x(g.st[i]), yc = y + bar / 2;
      svgadd(svg,
             "<path class=\"milestone %s\" d=\"M%.2f %.2fl%.2f %.2fl%.2f %.2fl%.2f %.2fz\"/>\n",
             signclass(g.cf[i]), xc - h, yc, h, -h, h, h, -h, h);
    }
  }

  // The tight relations, as planning tools draw dependencies: from the point
  // of the tail's bar nearest in time to the head's start, down or up to the
  // head's row, then along it to the head's start. The deadline arc (end to
  // start) is the deadline line itself.
  if (g.links != nullptr && n <= maxlinked) {
    svgadd(svg,
           "<g class=\"links\" fill=\"none\" stroke=\"#333\" stroke-width=\"%.1f\" "
           "stroke-opacity=\"0.75\" marker-end=\"url(#arrow)\">\n",
           row >= 8 ? 1.1 : 0.7);
    for (const std::pair<int, int> &l : *g.links) {
      const int u = l.first, v = l.second;
      if (u == n - 1 && v == 0) continue;
      double xs = std::clamp(x(g.st[v]), x(std::min(g.st[u], g.st[u] + g.dur[u])),
                             x(std::max(g.st[u], g.st[u] + g.dur[u])));
      double xv = x(g.st[v]);
      double yu = plottop + row * (u + 0.5), yv = plottop + row * (v + 0.5);
      if (std::fabs(xs - xv) < 0.5) {
        // Straight down (or up) to the edge of the head's bar.
        double ye = yv + (v > u ? -bar / 2 : bar / 2);
        svgadd(svg, "<path data-from=\"%d\" data-to=\"%d\" d=\"M%.2f %.2fV%.2f\"/>\n", u, v, xs, yu,
               ye);
      } else {
        svgadd(svg, "<path data-from=\"%d\" data-to=\"%d\" d=\"M%.2f %.2fV%.2fH%.2f\"/>\n", u, v,
               xs, yu, yv, xv);
      }
    }
    svgadd(svg, "</g>\n");
  }

  // The deadline, over everything.
  double xd = x(g.deadline);
  svgadd(svg, "<line class=\"deadline\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", xd,
         plottop - 22, xd, plotbottom);
  svgadd(svg,
         "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"%s\">deadline %d</text>\n",
         xd + (xd > width / 2 ? -4 : 4), plottop - 22, xd > width / 2 ? "end" : "start",
         g.deadline);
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
                    .ids = u.info.id.empty() ? nullptr : u.info.id.data(),
                    .names = u.info.name.empty() ? nullptr : u.info.name.data(),
                    .links = &links};
}

} // namespace quorrel
