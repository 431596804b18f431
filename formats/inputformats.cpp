#include "formats/inputformats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "instance/loadfile.h"
#include "instance/readbenchmark.h"
#include "instance/readgpr.h"

namespace quorrel {

namespace {

bool readgprfile(const char *path, project &p, projectinfo &, diagnosis &d) {
  if (!p.in.openfile(path)) {
    d.set(failure::notfound, "%s", std::strerror(errno));
    return false;
  }
  return readgpr(p, p.in, d);
}

bool readschfile(const char *path, project &p, projectinfo &, diagnosis &d) {
  return readsch(p, path, d);
}

bool readsmfile(const char *path, project &p, projectinfo &, diagnosis &d) {
  return readsm(p, path, d);
}

int nopeek(const char *) { return -1; }

bool readunknown(const char *path, project &, projectinfo &, diagnosis &d);

// The relations of an instance file, read again through the project's reader
// (the tables keep the lags, not the relations that gave them).
bool gprrelations(const char *path, project &p, std::vector<filerelation> &out) {
  out.clear();
  numberreader &in = p.in;
  if (!in.openfile(path)) return false;
  int nract = 0, nrres = 0, v = 0;
  in.next(nract);
  in.next(nrres);
  for (int k = 0; k < nrres; ++k) in.next(v);
  for (int i = 0; i < nract; ++i) {
    int m = 0;
    in.next(v);
    for (int k = 0; k < nrres; ++k) in.next(v);
    in.next(m);
    for (int s = 0; s < m; ++s) {
      int succ = 0, kind = 0, type = 0, lag = 0;
      in.next(succ);
      in.next(kind);
      in.next(type);
      in.next(lag);
      out.push_back({i, succ - 1, kind, type, lag});
    }
  }
  in.close();
  return true;
}

relationcount countgpr(const char *path, project &p, const projectinfo &) {
  relationcount c;
  std::vector<filerelation> all;
  if (!gprrelations(path, p, all)) return c;
  for (const filerelation &r : all) {
    ++c.total;
    if (known(filekind(r.kind)) && known(filetype(r.type))) ++c.bykind[r.kind - 1][r.type - 1];
    else ++c.other;
  }
  return c;
}

// The benchmark formats know one kind of relation each: every listed pair is a
// start-to-start lag in a .sch file and a finish-to-start one in a .sm file.
relationcount countlisted(const project &p, lagtype type) {
  relationcount c;
  for (int i = 0; i < p.nract; ++i) c.total += p.nrsuc(i);
  c.bykind[number(lagkind::minimal) - 1][number(type) - 1] = c.total;
  return c;
}

relationcount countsch(const char *, project &p, const projectinfo &) {
  return countlisted(p, lagtype::ss);
}
relationcount countsm(const char *, project &p, const projectinfo &) {
  return countlisted(p, lagtype::fs);
}

// A project file's relations; one with both a minimal and a maximal lag
// counts once, and its lags once each.
relationcount countproject(const char *, project &, const projectinfo &info) {
  relationcount c;
  c.total = info.relations;
  for (int k = 0; k < nrlagkinds; ++k)
    for (int t = 0; t < nrlagtypes; ++t) c.bykind[k][t] = info.lags[k][t];
  return c;
}

const inputformat formats[] = {
    {fileformat::gpr, ".gpr", false, true, 1, readgprfile, peekgpr, countgpr},
    {fileformat::sch, ".sch", false, true, 0, readschfile, peeksch, countsch},
    {fileformat::sm, ".sm", false, true, 1, readsmfile, peeksm, countsm},
    {fileformat::json, ".json", true, false, 1, readproject, peekproject, countproject},
};
const inputformat otherformat{fileformat::other, "", false, true, 1, readunknown, nopeek, countgpr};

// A file of no known extension is not guessed at: read as one of the formats,
// an XML or a text file would fail on its first byte with a message about
// whole numbers.
bool readunknown(const char *path, project &, projectinfo &, diagnosis &d) {
  const std::string e = std::filesystem::path(path).extension().string();
  std::string known;
  for (std::size_t k = 0; k < std::size(formats); ++k)
    known += std::string(k == 0                       ? ""
                         : k + 1 < std::size(formats) ? ", "
                                                      : " and ") +
             formats[k].extension;
  d.set(failure::badfile, "unknown format%s%s%s: the formats are %s", e.empty() ? "" : " \"",
        e.c_str(), e.empty() ? " (no extension)" : "\"", known.c_str());
  return false;
}

} // namespace

const inputformat &formatof(const std::string &path) {
  std::string e = std::filesystem::path(path).extension().string();
  for (char &c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const inputformat &f : formats)
    if (e == f.extension) return f;
  return otherformat;
}

bool readany(const std::string &file, project &p, projectinfo &info, diagnosis &d) {
  info = projectinfo{};
  // A path that names nothing, or a FIFO or a device, is no instance file:
  // said the way the tool says it of a word on its command line.
  std::error_code e;
  const std::filesystem::file_status s = std::filesystem::status(file, e);
  if (!std::filesystem::is_regular_file(s) && !std::filesystem::is_directory(s)) {
    d.set(failure::notfound, "not a file or folder");
    return false;
  }
  const inputformat &f = formatof(file);
  bool read = f.read(file.c_str(), p, info, d);
  info.firstnumber = f.firstnumber;
  // UTF-16 text fails on its first byte; the reason says what the file is.
  std::string head;
  if (!read && d.kind == failure::badfile && loadfile(file.c_str(), head, 64) == loaded::ok &&
      utf16(head))
    d.set(failure::badfile, "%s", utf16text);
  return read;
}

bool filerelations(const std::string &file, project &p, std::vector<filerelation> &out) {
  out.clear();
  const fileformat f = formatof(file).format;
  if (f == fileformat::gpr) return gprrelations(file.c_str(), p, out);
  if (f != fileformat::sch && f != fileformat::sm) return false;
  for (int i = 0; i < p.nract; ++i)
    for (int k = 0; k < p.nrsuc(i); ++k)
      out.push_back(f == fileformat::sch ? filerelation{i, p.suc(i)[k], number(lagkind::minimal),
                                                        number(lagtype::ss), p.lag(i)[k]}
                                         : filerelation{i, p.suc(i)[k], number(lagkind::minimal),
                                                        number(lagtype::fs), 0});
  return true;
}

int peekactivities(const std::string &file) { return formatof(file).peek(file.c_str()); }

int roomfor(const std::string &file) {
  int n = peekactivities(file);
  std::error_code e;
  const std::uintmax_t bytes = std::filesystem::file_size(file, e);
  if (!e && n > 0 && bytes < static_cast<std::uintmax_t>(n)) n = static_cast<int>(bytes);
  return n;
}

int capacityfor(const std::vector<std::string> &files) {
  int capacity = programmaxact;
  for (const std::string &f : files) capacity = std::max(capacity, roomfor(f));
  return capacity;
}

} // namespace quorrel
