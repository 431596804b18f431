#include "tools/charts/sweepplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/charts/svgtext.h"
#include "tools/reports/solvereport.h"

namespace quorrel {

namespace {

// Layout in pixels: the plot area, with room for the tick labels at the left
// and the bottom and for the legend at the right. The room at the left grows
// with the widest tick label of the NPV axis, so that its labels stay clear
// of the axis title at x = 24.
constexpr double width = 980, height = 600;
constexpr double leftmost = 100, right = 190, top = 76, bottom = 70;
constexpr double plotheight = height - top - bottom;
// The widest character of a tick label: a digit of DejaVu Sans at 12 px is
// 0.636 em, rounded up here.
constexpr double tickchar = 7.7;

// Colours that stay apart for the colour-blind too; a ninth line repeats the
// first colour with a dashed stroke.
const char *const colours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                               "#e69f00", "#56b4e9", "#000000", "#999999"};
constexpr std::size_t nrcolours = sizeof colours / sizeof colours[0];

// A tick value, `step` apart from the next, as text with just enough
// decimals and its thousands separated by commas: "1,250,000", "-0.25".
std::string ticktext(double v, double step) {
  int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step * 1e-9 ? 0.0 : v);
  const std::size_t n = std::strlen(buf), sign = buf[0] == '-' ? 1 : 0;
  const std::size_t point = std::strcspn(buf, ".");
  std::string s;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > sign && k < point && (point - k) % 3 == 0) s += ',';
    s += buf[k];
  }
  return s;
}

// The ranges of the axes: every deadline of a series and every finite NPV,
// with a margin above and below the NPVs; the ticks, and the room at the left.
struct ranges {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  std::size_t most = 0; // points of the longest series
  double xstep = 1, ystep = 1;
  std::vector<double> xticks, yticks;
  double left = leftmost, plotwidth = width - leftmost - right;
  double X(double x) const { return left + (x - x0) / (x1 - x0) * plotwidth; }
  double Y(double y) const { return top + (y1 - y) / (y1 - y0) * plotheight; }
};

ranges rangesof(const sweepplot &p) {
  ranges r;
  double &x0 = r.x0, &x1 = r.x1, &y0 = r.y0, &y1 = r.y1;
  for (const sweepseries &s : p.series) {
    r.most = std::max(r.most, s.x.size());
    for (std::size_t k = 0; k < s.x.size(); ++k) {
      x0 = std::min(x0, s.x[k]);
      x1 = std::max(x1, s.x[k]);
      if (std::isfinite(s.npv[k])) {
        y0 = std::min(y0, s.npv[k]);
        y1 = std::max(y1, s.npv[k]);
      }
    }
  }
  if (!(x0 <= x1)) x0 = 0, x1 = 1;
  // Deadlines are whole; rates are apart by what the sweep chose.
  const double least = p.againstrate ? std::max(1e-9, std::fabs(x0) * 0.1) : 1;
  if (x1 - x0 < least) x0 -= least / 2, x1 += least / 2;
  if (!(y0 <= y1)) y0 = 0, y1 = 1;
  if (y1 - y0 < 1e-9 * std::max(1.0, std::fabs(y0))) {
    double pad = std::max(1.0, std::fabs(y0) * 0.05);
    y0 -= pad;
    y1 += pad;
  }
  const double ypad = (y1 - y0) * 0.06;
  y0 -= ypad;
  y1 += ypad;

  r.xstep = roundstep((x1 - x0) / 10);
  if (!p.againstrate) r.xstep = std::max(1.0, r.xstep);
  r.ystep = roundstep((y1 - y0) / 8);
  for (double x = std::ceil(x0 / r.xstep) * r.xstep; x <= x1 + 1e-9; x += r.xstep)
    r.xticks.push_back(x);
  std::size_t widest = 0;
  for (double y = std::ceil(y0 / r.ystep) * r.ystep; y <= y1 + r.ystep * 1e-9; y += r.ystep) {
    r.yticks.push_back(y);
    widest = std::max(widest, ticktext(y, r.ystep).size());
  }
  // The labels end 8 to the left of the axis; the title's glyphs reach to
  // about 27, and 9 more keep them apart.
  r.left = std::max(leftmost, 8 + 36 + tickchar * static_cast<double>(widest));
  r.plotwidth = width - r.left - right;
  return r;
}

void addtitle(std::string &svg, const sweepplot &p) {
  svgadd(svg, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
  svgadd(svg,
         "<text x=\"%.0f\" y=\"28\" font-size=\"17\" font-weight=\"bold\">%s: best NPV "
         "against the %s</text>\n",
         leftmost, svgescaped(p.name).c_str(), p.againstrate ? "interest rate" : "deadline");
  svgadd(svg, "<text x=\"%.0f\" y=\"50\" font-size=\"12\">%s</text>\n", leftmost,
         svgescaped(p.subtitle).c_str());
}

// Grid, ticks and their labels, the frame and the axis titles.
void addaxes(std::string &svg, const sweepplot &p, const ranges &r) {
  const double left = r.left, plotwidth = r.plotwidth;
  svgadd(svg, "<g class=\"axes\" font-size=\"12\">\n");
  for (double x : r.xticks) {
    svgadd(svg,
           "<line x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\" stroke=\"#e4e4e4\"/>"
           "<line x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\" stroke=\"#444\"/>"
           "<text x=\"%.2f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n",
           r.X(x), top, r.X(x), top + plotheight, r.X(x), top + plotheight, r.X(x),
           top + plotheight + 5, r.X(x), top + plotheight + 20, ticktext(x, r.xstep).c_str());
  }
  for (double y : r.yticks) {
    svgadd(svg,
           "<line x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\" stroke=\"#e4e4e4\"/>"
           "<line x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\" stroke=\"#444\"/>"
           "<text x=\"%.0f\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n",
           left, r.Y(y), left + plotwidth, r.Y(y), left - 5, r.Y(y), left, r.Y(y), left - 8,
           r.Y(y) + 4, ticktext(y, r.ystep).c_str());
  }
  svgadd(svg,
         "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
         "stroke=\"#444\"/>\n",
         left, top, plotwidth, plotheight);
  svgadd(svg, "<text x=\"%.0f\" y=\"%.0f\" font-size=\"13\" text-anchor=\"middle\">%s</text>\n",
         left + plotwidth / 2, height - 22,
         p.againstrate ? "interest rate per time unit"
                       : "deadline (time units from the project start)");
  svgadd(svg,
         "<text transform=\"translate(24 %.0f) rotate(-90)\" font-size=\"13\" "
         "text-anchor=\"middle\">net present value</text>\n",
         top + plotheight / 2);
  svgadd(svg, "</g>\n");
}

// The earliest end: no deadline before it can be met.
void addearliestend(std::string &svg, const sweepplot &p, const ranges &r) {
  if (p.againstrate || !(p.earliestend >= r.x0 && p.earliestend <= r.x1)) return;
  double xe = r.X(p.earliestend);
  svgadd(svg,
         "<line x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\" stroke=\"#6a1b9a\" "
         "stroke-dasharray=\"5 4\"/>\n",
         xe, top, xe, top + plotheight);
  svgadd(svg,
         "<text x=\"%.2f\" y=\"%.0f\" font-size=\"11\" fill=\"#6a1b9a\">earliest end "
         "%d</text>\n",
         xe + 4, top + 14, p.earliestend);
}

// One line per rate, broken where a point has no optimum; a marker on each
// point while they are few enough to tell apart.
void addseries(std::string &svg, const sweepplot &p, const ranges &r) {
  const bool markers = r.most <= 60;
  for (std::size_t k = 0; k < p.series.size(); ++k) {
    const sweepseries &s = p.series[k];
    const char *colour = colours[k % nrcolours];
    const char *dash = k >= nrcolours ? " stroke-dasharray=\"7 4\"" : "";
    std::string d;
    bool pen = false;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      if (!std::isfinite(s.npv[i])) {
        pen = false;
        continue;
      }
      svgadd(d, "%s%.2f %.2f ", pen ? "L" : "M", r.X(s.x[i]), r.Y(s.npv[i]));
      pen = true;
    }
    const std::string data = p.againstrate ? "data-deadline=\"" + std::to_string(p.deadline) + "\""
                                           : "data-interest=\"" + numbertext(s.interest) + "\"";
    svgadd(svg,
           "<path class=\"series\" %s d=\"%s\" fill=\"none\" "
           "stroke=\"%s\" stroke-width=\"%s\" stroke-linejoin=\"round\"%s/>\n",
           data.c_str(), d.c_str(), colour, markers ? "2.2" : "1.6", dash);
    for (std::size_t i = 0; markers && i < s.x.size(); ++i)
      if (std::isfinite(s.npv[i]))
        svgadd(svg,
               "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"3.5\" fill=\"%s\"><title>deadline %d, "
               "interest %s: NPV %.2f</title></circle>\n",
               r.X(s.x[i]), r.Y(s.npv[i]), colour,
               p.againstrate ? p.deadline : static_cast<int>(s.x[i]),
               numbertext(p.againstrate ? s.x[i] : s.interest).c_str(), s.npv[i]);
  }
}

// The legend, at the right of the plot.
void addlegend(std::string &svg, const sweepplot &p) {
  const double lx = width - right + 22;
  svgadd(svg, "<text x=\"%.0f\" y=\"%.0f\" font-size=\"13\" font-weight=\"bold\">%s</text>\n", lx,
         top + 12, p.againstrate ? "deadline" : "interest rate");
  for (std::size_t k = 0; k < p.series.size(); ++k) {
    double ly = top + 36 + 22 * static_cast<double>(k);
    const char *dash = k >= nrcolours ? " stroke-dasharray=\"7 4\"" : "";
    svgadd(svg,
           "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" "
           "stroke-width=\"2.5\"%s/><text x=\"%.0f\" y=\"%.0f\" font-size=\"13\">%s</text>\n",
           lx, ly - 4, lx + 26, ly - 4, colours[k % nrcolours], dash, lx + 34, ly,
           p.againstrate ? std::to_string(p.deadline).c_str()
                         : numbertext(p.series[k].interest).c_str());
  }
}

} // namespace

std::string sweepsvg(const sweepplot &p) {
  const ranges r = rangesof(p);
  std::string svg;
  svgopen(svg, width, height);
  addtitle(svg, p);
  addaxes(svg, p, r);
  addearliestend(svg, p, r);
  addseries(svg, p, r);
  addlegend(svg, p);
  svgadd(svg, "</svg>\n");
  return svg;
}

} // namespace quorrel
