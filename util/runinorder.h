// Independent jobs on a pool of threads, with their results taken in the order
// of the jobs: what the batch of the program and the tool's commands share.
#pragma once

#include <functional>

namespace quorrel {

// Jobs that may be done or waiting to be taken at one time, for `workers`
// threads: job k + inflight(workers) starts only after job k has been taken,
// so a job's result can live in slot k % inflight(workers) of a fixed table.
// A slow job lets the others run that far ahead before they wait for it.
inline long long inflight(int workers) { return 4LL * (workers < 1 ? 1 : workers); }

// Runs job(worker, k) for k = 0..n-1 on `workers` threads, `worker` (0 up to
// workers-1) naming the thread for its own tables, and calls take(k) on the
// calling thread for k = 0, 1, ... in turn, each as soon as job k and every job
// before it are done. When take returns false, no job starts after it, the
// running ones end, and runinorder returns false. With one worker or one job
// everything runs on the calling thread, each job followed by its take.
bool runinorder(long long n, int workers, const std::function<void(int, long long)> &job,
                const std::function<bool(long long)> &take);

// `workers` less as many as the address space that the process may take
// (ulimit -v) has no room for, at least 1. Each thread reserves a stack and a
// malloc arena of its own (64 MiB with glibc) besides its tables, so 64
// workers under a limit of 2 GB would fail for want of address space with
// the smallest files; a default sized by this runs.
int fitaddressspace(int workers);

// The cores this process may run on (as taskset or a container limits them),
// at least 1.
int usablecores();

} // namespace quorrel
