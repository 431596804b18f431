#include "util/runinorder.h"

#include <sched.h>
#include <sys/resource.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quorrel {

namespace {

bool oneafteranother(long long n, const std::function<void(int, long long)> &job,
                     const std::function<bool(long long)> &take) {
  for (long long k = 0; k < n; ++k) {
    job(0, k);
    if (!take(k)) return false;
  }
  return true;
}

} // namespace

bool runinorder(long long n, int workers, const std::function<void(int, long long)> &job,
                const std::function<bool(long long)> &take) {
  if (workers > n) workers = static_cast<int>(n);
  if (workers <= 1) return oneafteranother(n, job, take);

  const long long slots = inflight(workers);
  // Per slot: whether the job that holds it is done and not yet taken.
  std::vector<char> done(static_cast<std::size_t>(slots), 0);
  std::mutex m;
  std::condition_variable finished, freed;
  long long next = 0;  // the next job to start
  long long taken = 0; // jobs taken so far
  int idle = 0;        // threads waiting for a free slot
  bool stop = false;

  auto work = [&](int worker) {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      while (!stop && next < n && next == taken + slots) {
        ++idle;
        freed.wait(lock);
        --idle;
      }
      if (stop || next == n) return;
      const long long k = next++;
      lock.unlock();
      job(worker, k);
      lock.lock();
      done[static_cast<std::size_t>(k % slots)] = 1;
      // The calling thread waits only ever for the job it takes next.
      if (k == taken) finished.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) {
    try {
      pool.emplace_back(work, w);
    } catch (const std::system_error &) {
      break; // the threads started so far do the jobs
    }
  }
  if (pool.empty()) return oneafteranother(n, job, take);
  const long long started = static_cast<long long>(pool.size());

  bool going = true;
  for (long long k = 0; k < n && going; ++k) {
    std::size_t slot = static_cast<std::size_t>(k % slots);
    {
      std::unique_lock<std::mutex> lock(m);
      finished.wait(lock, [&] { return done[slot] != 0; });
    }
    // A done job's result is left alone until it is taken.
    going = take(k);
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(m);
      done[slot] = 0;
      ++taken;
      if (!going) stop = true;
      // Idle threads are woken together once there is a free slot for each,
      // not one at a time for every job taken: short jobs would otherwise
      // cost a wake-up each.
      wake = !going || (idle > 0 && next - taken <= slots - started);
    }
    if (wake) freed.notify_all();
  }
  for (std::thread &t : pool) t.join();
  return going;
}

int fitaddressspace(int workers) {
  rlimit as{}, stack{};
  if (getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur == RLIM_INFINITY) return workers;
  rlim_t perthread = rlim_t{128} << 20; // the arena, the tables and the files being read
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
    perthread += stack.rlim_cur;
  else perthread += rlim_t{8} << 20;
  // Room for the program itself and the thread that takes the results.
  const rlim_t room = as.rlim_cur > perthread ? as.rlim_cur - perthread : 0;
  const rlim_t fit = room / perthread;
  if (fit < 1) return 1;
  return fit < static_cast<rlim_t>(workers) ? static_cast<int>(fit) : workers;
}

int usablecores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) >= 1)
    return CPU_COUNT(&cores);
  unsigned n = std::thread::hardware_concurrency();
  return n >= 1 ? static_cast<int>(n) : 1;
}

} // namespace quorrel
