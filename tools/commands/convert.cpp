// quorrel-tool convert: benchmark files (.sch, .sm) into instance files D<n>.gpr,
// read by the library's readers and written back relation by relation; or
// instances of the three formats into project files, to be edited.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/inputformats.h"
#include "formats/loadinstance.h"
#include "formats/writegpr.h"
#include "formats/writeproject.h"
#include "instance/cashflow.h"
#include "instance/readbenchmark.h"
#include "tools/cli/instancefiles.h"
#include "tools/cli/makeroom.h"
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/commands/tool.h"
#include "util/safeoutput.h"

namespace quorrel {

namespace fs = std::filesystem;

namespace {

const char *const usagetext =
    "usage: quorrel-tool convert FILE|DIR... --out DIR [--first F] [--force]\n"
    "       quorrel-tool convert FILE|DIR... --to json --out DIR [--pctneg N] [--force]\n"
    "\n"
    "Turns benchmark files into instance files D<n>.gpr, numbered from F on in\n"
    "the order given. A folder gives its .sch and .sm files (and with --to json\n"
    "its .gpr files too) in natural order (PSP1, PSP2, ..., PSP10); extensions\n"
    "match in any letter case.\n"
    "  .sch  the arc i -> j with lag L becomes a relation of i: kind 1 (minimal),\n"
    "        type 1 (start-to-start), value L\n"
    "  .sm   each precedence becomes kind 1, type 3 (finish-to-start), value 0\n"
    "Resource requests and capacities are carried over. DIR/index.txt gets one\n"
    "line per file written: number, source file, activities, relations,\n"
    "separated by tabs; the lines of files that stay in DIR are kept.\n"
    "\n"
    "options:\n"
    "  --out DIR   folder of the D<n>.gpr files and index.txt, made when missing\n"
    "  --first F   number of the first file (default 1)\n"
    "  --force     remove the D<n>.gpr files and index.txt of DIR first; without\n"
    "              it, nothing is written when new files would replace different\n"
    "              ones while other D<n>.gpr files of DIR remain (a mix of two\n"
    "              sets); adding files beside DIR's own, or writing the same ones\n"
    "              again, needs no --force. With --to json: replace the project\n"
    "              files that are there already (without it, each is left alone\n"
    "              and named, and the exit status is 1)\n"
    "  --to json   write project files DIR/<name>.json instead, from .gpr, .sch\n"
    "              and .sm files: ids are the file's activity numbers, start and\n"
    "              end the first and the last activity, and each relation is as\n"
    "              the source states it (a .sm precedence finish-to-start 0, a\n"
    "              .sch arc start-to-start; a maximal lag whose pair is not listed\n"
    "              the other way takes no part, and is left out); solving the file\n"
    "              gives what solving its source gives\n"
    "  --pctneg N  with --to json: the drawn cash flows too, N percent negative\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 when every file converted, 1 when some did not (each named\n"
    "on standard error) or nothing was written, 2 for a mistake in the command line.\n";

// The files convert takes: .sch and .sm, and .gpr too for project files.
bool convertible(const std::string &name, bool gpr) {
  fileformat f = formatof(name).format;
  return f == fileformat::sch || f == fileformat::sm || (gpr && f == fileformat::gpr);
}

// The files that the words name, folders expanded; false when a word names nothing.
bool collect(const options &o, const std::vector<std::string> &words, bool gpr,
             std::vector<std::string> &files) {
  const char *kinds = gpr ? ".gpr, .sch or .sm" : ".sch or .sm";
  bool ok = true;
  for (const std::string &w : words) {
    std::error_code ec;
    if (fs::is_directory(w, ec)) {
      std::vector<std::string> held = listfolder(w, [gpr](const std::string &name) {
        return convertible(name, gpr);
      });
      if (held.empty()) {
        o.complain("%s: no %s files in this folder", w.c_str(), kinds);
        ok = false;
      }
      files.insert(files.end(), held.begin(), held.end());
    } else if (fs::exists(w, ec)) {
      if (convertible(w, gpr)) {
        files.push_back(w);
      } else {
        o.complain("%s: not a %s file", w.c_str(), kinds);
        ok = false;
      }
    } else {
      o.complain("%s: no such file or folder", w.c_str());
      ok = false;
    }
  }
  return ok;
}

// The instance as the file gives it: every listed pair one relation of kind 1,
// of type 1 with the start-to-start lag (.sch) or type 3 with value 0 (.sm).
// The lag of an arc is the strongest one of its pair, which is what the
// program makes of parallel arcs.
gprinstance asgpr(const project &p, const benchmarkresources &r, bool sch) {
  gprinstance g;
  g.res = r.capacity;
  g.act.resize(static_cast<std::size_t>(p.nract));
  for (int i = 0; i < p.nract; ++i) {
    gpractivity &a = g.act[static_cast<std::size_t>(i)];
    a.dur = p.dur[i];
    a.res.assign(r.request.begin() + static_cast<std::ptrdiff_t>(i) * p.nrres,
                 r.request.begin() + static_cast<std::ptrdiff_t>(i + 1) * p.nrres);
    for (int k = 0; k < p.nrsuc(i); ++k) {
      int j = p.suc(i)[k], lag = p.lag(i)[k];
      if (sch) a.rel.push_back({j, lagkind::minimal, lagtype::ss, lag});
      else a.rel.push_back({j, lagkind::minimal, lagtype::fs, lag - p.dur[i]});
    }
  }
  return g;
}

// The project file's text of `file`, read into `p` (which grows to hold it),
// with drawn cash flows when pctneg >= 0; false, with a complaint, when it
// cannot be read or said as a project file.
bool projectof(const options &o, const std::string &file, int pctneg, std::unique_ptr<project> &p,
               std::string &text) {
  int capacity = capacityfor({file});
  if (!p || p->maxact < capacity) p = std::make_unique<project>(capacity);
  diagnosis d;
  projectinfo info;
  if (!readany(file, *p, info, d)) {
    o.complain("%s: %s", file.c_str(), d.reason);
    return false;
  }
  if (pctneg >= 0) {
    cashrng g; // seed 0, as the program draws them
    for (int i = 0; i < p->nract; ++i) drawcashflow(*p, g, i, pctneg, nullptr);
  }
  std::vector<filerelation> relations;
  if (!filerelations(file, *p, relations)) {
    o.complain("%s: cannot be read again for its relations", file.c_str());
    return false;
  }
  std::string why;
  if (projecttext(*p, relations, info.firstnumber, pctneg >= 0, text, why)) return true;
  o.complain("%s: %s", file.c_str(), why.c_str());
  return false;
}

// Writes `text` of `file` as `path`; a file there is replaced only with
// `force`. False, with a complaint, when it is not written.
bool writeproject(const options &o, const std::string &file, const fs::path &path,
                  const std::string &text, bool force) {
  std::error_code ec;
  // A link counts as a file that is there, dangling or not: it is replaced
  // itself, never written through.
  if (!force && fs::exists(fs::symlink_status(path, ec))) {
    o.complain("%s: is there already (--force replaces it)", path.string().c_str());
    return false;
  }
  if (replacefile(path.string(), text)) return true;
  o.complain("%s: cannot be written as %s: %s", file.c_str(), path.string().c_str(),
             std::strerror(errno));
  return false;
}

// Each file as a project file DIR/<name>.json; a name that two files share
// gets -2, -3, ... A file already there is replaced only with --force.
int toprojects(const options &o, const std::vector<std::string> &files, bool ok,
               const std::string &out, int pctneg, bool force) {
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    o.complain("cannot create %s: %s", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::unique_ptr<project> p;
  std::set<std::string> taken;
  int written = 0;
  for (const std::string &file : files) {
    std::string text;
    if (!projectof(o, file, pctneg, p, text)) {
      ok = false;
      continue;
    }
    std::string base = instancename(file), name = base;
    for (int k = 2; !taken.insert(name).second; ++k) name = base + "-" + std::to_string(k);
    if (!writeproject(o, file, fs::path(out) / (name + ".json"), text, force)) {
      ok = false;
      continue;
    }
    if (!p->unlisted.empty())
      std::fprintf(stderr,
                   "%s: %zu maximal lag%s left out: %s no part in the program, as the pair "
                   "is not listed the other way\n",
                   file.c_str(), p->unlisted.size(), p->unlisted.size() == 1 ? "" : "s",
                   p->unlisted.size() == 1 ? "it takes" : "they take");
    ++written;
  }
  if (written > 0)
    standardoutput().print("converted %d file%s into %s as project files\n", written,
                           written == 1 ? "" : "s", out.c_str());
  return ok && written > 0 ? 0 : 1;
}

// What the command line asks of the conversion.
struct convertoptions {
  std::string out;
  int first = 1;
  bool force = false;
  bool json = false; // --to json: project files, not D<n>.gpr files
  int pctneg = -1;   // of drawn cash flows in project files; -1: none drawn
};

// False, with a complaint, for a usage error.
bool readoptions(options &o, convertoptions &so) {
  so.force = o.flag("force");
  std::string to = "gpr";
  const bool firstgiven = o.given("first"), pctneggiven = o.given("pctneg");
  if (!o.text("out", so.out) || !o.integer("first", so.first, -1000000000, 1000000000) ||
      !o.text("to", to) || !o.integer("pctneg", so.pctneg, 0, 100) || !o.finish())
    return false;
  if (to != "gpr" && to != "json") {
    o.complain("--to is gpr or json, not \"%s\"", to.c_str());
    return false;
  }
  so.json = to == "json";
  if (so.json ? firstgiven : pctneggiven) {
    o.complain(so.json ? "--first numbers D<n>.gpr files, not project files"
                       : "--pctneg goes with --to json");
    return false;
  }
  if (o.words().empty() || so.out.empty()) {
    o.complain(o.words().empty() ? "name the files or folders to convert (see --help)"
                                 : "--out DIR is missing (see --help)");
    return false;
  }
  return true;
}

// A benchmark file read, as the instance file it becomes.
struct converted {
  std::string file;
  gprinstance g;
  int nract, relations;
};

// Every file read before any is written, so that the numbers the new set
// takes are known when the folder is checked for files of another set; false
// when one cannot be read (each named).
bool readall(const options &o, const std::vector<std::string> &files,
             std::vector<converted> &done) {
  bool ok = true;
  std::unique_ptr<project> p;
  progress bar(files.size(), "files read");
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string &file = files[k];
    bar.show(k);
    int capacity = std::max(programmaxact, roomfor(file));
    if (!p || p->maxact < capacity) p = std::make_unique<project>(capacity);
    bool sch = formatof(file).format == fileformat::sch;
    diagnosis d;
    benchmarkresources r;
    if (!(sch ? readsch(*p, file.c_str(), d, r) : readsm(*p, file.c_str(), d, r))) {
      bar.clear();
      o.complain("%s: %s", file.c_str(), d.reason);
      ok = false;
      continue;
    }
    done.push_back({file, asgpr(*p, r, sch), p->nract, p->nrarcs()});
  }
  bar.clear();
  return ok;
}

// The lines of DIR/index.txt of the files that stay beside the new ones
// numbered first..last.
std::vector<std::pair<long long, std::string>> keptlines(const std::string &out, long long first,
                                                         long long last) {
  std::vector<std::pair<long long, std::string>> lines;
  std::ifstream old(fs::path(out) / "index.txt");
  for (std::string line; std::getline(old, line);) {
    long long n = std::atoll(line.c_str());
    if (n < first || n > last) lines.push_back({n, line});
  }
  return lines;
}

// Writes the files D<first>.gpr, ... into `out` and the index with their
// lines among the kept ones; the exit status.
int writeall(const options &o, const convertoptions &so, const std::vector<converted> &done,
             std::vector<std::pair<long long, std::string>> lines, bool ok) {
  const std::string &out = so.out;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    o.complain("cannot create %s: %s", out.c_str(), ec.message().c_str());
    return 1;
  }
  int number = so.first, written = 0;
  for (const converted &c : done) {
    char base[24];
    std::snprintf(base, sizeof base, "D%d.gpr", number);
    std::string name = (fs::path(out) / base).string();
    // A target that cannot be written costs its number, so that the sources
    // after it go on to their own.
    if (!writegpr(name.c_str(), c.g)) {
      o.complain("%s: cannot be written as %s: %s", c.file.c_str(), name.c_str(),
                 std::strerror(errno));
      ok = false;
      ++number;
      continue;
    }
    lines.push_back({number, std::to_string(number) + "\t" + c.file + "\t" +
                                 std::to_string(c.nract) + "\t" + std::to_string(c.relations)});
    ++number;
    ++written;
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  // The index is written last and whole: an interrupted conversion leaves
  // the old one, never an empty one.
  std::string index;
  for (const auto &line : lines) index += line.second + "\n";
  const std::string indexname = (fs::path(out) / "index.txt").string();
  if (!replacefile(indexname, index)) {
    o.complain("%s: cannot be written: %s", indexname.c_str(), std::strerror(errno));
    ok = false;
  }
  if (written > 0)
    standardoutput().print("converted %d file%s into %s: D%d.gpr to D%d.gpr\n", written,
                           written == 1 ? "" : "s", out.c_str(), so.first, number - 1);
  return ok ? 0 : 1;
}

} // namespace

int convertcommand(int argc, char **argv) {
  options o("convert", argc, argv);
  if (o.help()) {
    std::fputs(usagetext, stdout);
    return 0;
  }
  convertoptions so;
  if (!readoptions(o, so)) return 2;
  std::vector<std::string> files;
  bool ok = collect(o, o.words(), so.json, files);
  if (so.json) return toprojects(o, files, ok, so.out, so.pctneg, so.force);

  std::vector<converted> done;
  ok = readall(o, files, done) && ok;
  const long long first = so.first;
  const long long last = first + static_cast<long long>(done.size()) - 1;
  auto text = [&](long long n) { return gprtext(done[static_cast<std::size_t>(n - first)].g); };
  if (!makeroom(o, so.out, so.first, last, text, false, so.force)) return 1;
  return writeall(o, so, done, keptlines(so.out, first, last), ok);
}

} // namespace quorrel
