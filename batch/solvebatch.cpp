#include "batch/solvebatch.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/readinstance.h"
#include "batch/reports.h"
#include "batch/solveinstance.h"
#include "instance/project.h"
#include "search/bitset.h"
#include "search/searchstate.h"

namespace {

constexpr int maxact = 1000; // the program's limit of activities per instance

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
//   state     free to take, taken by a worker, or done and waiting to be written
struct held {
  memtext console, listing, record, errors;
  long reasonat = -1;
  bool found = false;
  bool solved = false;
  float cputime = 0.0f;
  int prob = 0;
  enum { free, taken, done } state = free;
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
  if (readinstance(w, p) != 0) {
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
// the record. False, with errno set, when the results file cannot be opened or
// closed.
bool writeinstance(run &r, const held &h) {
  std::fprintf(r.infofile, "\n%4d : ", h.prob);
  std::FILE *out = std::fopen(r.outname, "a");
  if (out == nullptr) return false;
  const std::size_t head = h.reasonat >= 0 ? static_cast<std::size_t>(h.reasonat) : h.console.used;
  std::fwrite(h.console.data, 1, head, r.console);
  if (h.errors.used > 0) {
    std::fflush(r.console);
    std::fwrite(h.errors.data, 1, h.errors.used, r.errors);
  }
  std::fwrite(h.console.data + head, 1, h.console.used - head, r.console);
  std::fwrite(h.listing.data, 1, h.listing.used, r.infofile);
  std::fwrite(h.record.data, 1, h.record.used, out);
  if (std::fclose(out) != 0) return false;
  if (h.found) ++r.nrfound;
  if (h.solved) addtime(r, h.cputime);
  return true;
}

void serialbatch(run &r) {
  run w = r;
  project p(maxact);
  searchstate s(maxact);
  held h;
  // A 64-bit counter, so that a last number of INT_MAX ends the loop.
  for (long long prob = r.firstprob; prob <= r.lastprob; ++prob) {
    h.prob = static_cast<int>(prob);
    processinstance(w, p, s, h);
    if (!writeinstance(r, h)) fileerror(r.outname);
  }
}

} // namespace

void solvebatch(run &r, int workers) {
  const long long first = r.firstprob, last = r.lastprob;
  const long long count = last >= first ? last - first + 1 : 0;
  if (workers > count) workers = static_cast<int>(count);
  if (workers <= 1) {
    serialbatch(r);
    return;
  }

  // Instance first+k is held in slot k mod nrheld, so a worker may run up to
  // nrheld instances ahead of the one written out last; a slow instance does
  // not stop the others at once.
  const int nrheld = 4 * workers;
  std::unique_ptr<held[]> slots(new held[static_cast<std::size_t>(nrheld)]);
  auto slotof = [&](long long prob) -> held & { return slots[(prob - first) % nrheld]; };
  std::mutex m;
  std::condition_variable done, freed;
  long long next = first; // the next instance a worker takes
  bool stop = false;

  // Each worker copies the run before any thread starts, so that none reads the
  // statistics while they are summed.
  std::vector<run> copies(static_cast<std::size_t>(workers), r);
  auto work = [&](run &w) {
    project p(maxact);
    searchstate s(maxact);
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      freed.wait(lock, [&] { return stop || next > last || slotof(next).state == held::free; });
      if (stop || next > last) return;
      held &h = slotof(next);
      h.prob = static_cast<int>(next);
      h.state = held::taken;
      ++next;
      lock.unlock();
      processinstance(w, p, s, h);
      lock.lock();
      h.state = held::done;
      done.notify_one();
    }
  };
  buildbittables(); // filled here, so that the workers only ever read them
  std::vector<std::thread> pool;
  for (run &w : copies) {
    try {
      pool.emplace_back(work, std::ref(w));
    } catch (const std::system_error &) {
      break; // the workers started so far do the run
    }
  }
  if (pool.empty()) {
    serialbatch(r);
    return;
  }

  bool written = true;
  int error = 0;
  for (long long prob = first; prob <= last && written; ++prob) {
    held &h = slotof(prob);
    {
      std::unique_lock<std::mutex> lock(m);
      done.wait(lock, [&] { return h.state == held::done; });
    }
    // A done slot is left alone by the workers until it is freed.
    written = writeinstance(r, h);
    error = errno;
    {
      std::lock_guard<std::mutex> lock(m);
      if (written) h.state = held::free;
      else stop = true;
    }
    // Slots are freed in order, so only the instance next in line can now be taken.
    if (written) freed.notify_one();
    else freed.notify_all();
  }
  for (std::thread &t : pool) t.join();
  if (!written) {
    errno = error;
    fileerror(r.outname);
  }
}
