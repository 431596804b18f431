#include "batch/solvebatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "batch/readinstance.h"
#include "batch/reports.h"
#include "batch/solveinstance.h"
#include "batch/stops.h"
#include "instance/project.h"
#include "search/searchstate.h"
#include "util/runinorder.h"

namespace quorrel {

namespace {

// Text that the reports write through a stream and that stays in memory. The
// buffer grows to the longest text of the run and is then reused.
struct memtext {
  std::FILE *f = nullptr;
  char *data = nullptr;
  std::size_t size = 0; // kept up to date by the stream itself
  std::size_t used = 0; // bytes of the instance held now

  memtext() {
    f = open_memstream(&data, &size);
    if (f == nullptr) fileerror("a text held in memory");
  }
  ~memtext() {
    std::fclose(f);
    std::free(data);
  }
  memtext(const memtext &) = delete;
  memtext &operator=(const memtext &) = delete;

  void restart() { std::rewind(f); }
  void finish() {
    std::fflush(f);
    used = static_cast<std::size_t>(std::ftell(f));
  }
};

// What one instance wrote, held until every instance before it is written out.
//   console, listing, record, errors   its console text, its cash-flow entries
//             for info.out, its record for output.txt, its reason line
//   reasonat  console bytes that come before the reason line (-1: no reason)
//   found     whether its file could be opened
//   solved, cputime   whether it counts in the statistics, and its time
struct held {
  memtext console, listing, record, errors;
  long reasonat = -1;
  bool found = false;
  bool solved = false;
  float cputime = 0.0f;
  int prob = 0;
};

// Reads, solves and reports instance h.prob into h, with the worker's own copy
// of the run and its own tables.
void processinstance(run &w, project &p, searchstate &s, held &h) {
  memtext *texts[] = {&h.console, &h.listing, &h.record, &h.errors};
  for (memtext *t : texts) t->restart();
  w.prob = h.prob;
  w.console = h.console.f;
  w.infofile = h.listing.f;
  w.outfile = h.record.f;
  w.errors = h.errors.f;
  w.reasonat = -1;
  h.solved = false;
  const int found = w.nrfound;
  int read = 0;
  try {
    read = readinstance(w, p);
  } catch (const std::bad_alloc &) {
    // A file too large to be held in memory cannot be one of the 1000
    // activities that quorrel takes: it is reported as too large, and the run
    // goes on. An exception must not leave a worker's thread.
    p.in.close();
    ++w.nrfound;
    reportreason(w, "too large to be read into memory");
    reporterror(w, failure::toomany);
  }
  if (read != 0) {
    s.fitarcs(p.nrarcs()); // before the clock: the solve allocates nothing
    w.starttime = clockms();
    h.solved = solveinstance(w, p, s);
  }
  h.found = w.nrfound != found;
  h.cputime = w.cputime;
  h.reasonat = w.reasonat;
  for (memtext *t : texts) t->finish();
}

// Writes an instance out where, and in the order in which, a run of one
// instance after another writes it, so that a results file that fails leaves
// the same bytes behind: the listing mark before the results file is opened,
// then the console line with the reason line in its place, the cash flows and
// the record. The listing is flushed with every instance, so that a failed
// write of it is found at the instance it belongs to. A console that fails
// only falls silent. The name of the file that cannot be opened, written or
// closed, with errno set; nullptr when the instance is written out.
const char *writeinstance(run &r, const held &h) {
  r.listing.print("\n%4d : ", h.prob);
  if (r.listing.failed()) return "info.out";
  std::FILE *out = std::fopen(r.outname, "a");
  if (out == nullptr) return r.outname;
  const std::size_t head = h.reasonat >= 0 ? static_cast<std::size_t>(h.reasonat) : h.console.used;
  r.screen.write(h.console.data, head);
  if (h.errors.used > 0) {
    r.screen.flush();
    std::fwrite(h.errors.data, 1, h.errors.used, r.errors);
  }
  r.screen.write(h.console.data + head, h.console.used - head);
  if (!r.listing.write(h.listing.data, h.listing.used) || !r.listing.flush()) {
    std::fclose(out);
    errno = r.listing.error;
    return "info.out";
  }
  checkedstream record{out};
  record.write(h.record.data, h.record.used);
  if (!record.close()) {
    errno = record.error;
    return r.outname;
  }
  if (h.found) ++r.nrfound;
  if (h.solved) addtime(r, h.cputime);
  return nullptr;
}

} // namespace

int solvebatch(run &r, int workers) {
  const long long first = r.firstprob;
  const long long count = r.lastprob >= first ? r.lastprob - first + 1 : 0;
  if (workers > count) workers = static_cast<int>(count);
  if (workers < 1) workers = 1;

  // Each worker copies the run before any thread starts, so that none reads the
  // statistics while they are summed; its tables are built in its own thread.
  std::vector<run> copies(static_cast<std::size_t>(workers), r);
  struct tables {
    project p{programmaxact};
    searchstate s{programmaxact};
  };
  std::vector<std::unique_ptr<tables>> own(static_cast<std::size_t>(workers));
  const long long nrheld = std::min(inflight(workers), count > 0 ? count : 1);
  std::unique_ptr<held[]> slots(new held[static_cast<std::size_t>(nrheld)]);

  int error = 0;
  const char *failed = nullptr;
  int stop = 0;
  r.prob = r.firstprob - 1;
  auto job = [&](int w, long long k) {
    std::unique_ptr<tables> &t = own[static_cast<std::size_t>(w)];
    if (!t) t = std::make_unique<tables>();
    held &h = slots[k % nrheld];
    h.prob = static_cast<int>(first + k);
    processinstance(copies[static_cast<std::size_t>(w)], t->p, t->s, h);
  };
  auto take = [&](long long k) {
    failed = writeinstance(r, slots[k % nrheld]);
    if (failed != nullptr) {
      error = errno;
      return false;
    }
    r.prob = static_cast<int>(first + k);
    // A signal ends the run here, between two instances, never inside one.
    stop = stoppedby();
    return stop == 0;
  };
  if (!runinorder(count, workers, job, take) && failed != nullptr) fileerror(failed, error);
  return stop;
}

} // namespace quorrel
