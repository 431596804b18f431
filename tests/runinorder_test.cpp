// runinorder: every job runs once, on a thread of its own number, and the
// results are taken in job order however the jobs' lengths differ; a take
// that says stop ends the run with no job started beyond the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "util/runinorder.h"

using namespace quorrel;

namespace {

// Job k sleeps a little, longer for every seventh, so that they end out of order.
void pause(long long k) {
  std::this_thread::sleep_for(std::chrono::microseconds(k % 7 == 0 ? 2000 : 10 * (k % 5)));
}

} // namespace

TEST(ParallelRunner, TakesEveryJobOnceInOrder) {
  for (int workers : {1, 2, 5, 16}) {
    const long long n = 300;
    std::vector<long long> result(n, -1);
    std::vector<std::atomic<int>> runs(n);
    std::vector<long long> taken;
    std::atomic<bool> badworker{false};
    bool ok = runinorder(
        n, workers,
        [&](int worker, long long k) {
          if (worker < 0 || worker >= workers) badworker = true;
          pause(k);
          ++runs[k];
          result[k] = k * k;
        },
        [&](long long k) {
          EXPECT_EQ(result[k], k * k) << "taken before its job was done";
          taken.push_back(k);
          return true;
        });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(badworker);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(n)) << workers << " workers";
    for (long long k = 0; k < n; ++k) {
      EXPECT_EQ(taken[k], k) << workers << " workers";
      EXPECT_EQ(runs[k], 1) << workers << " workers, job " << k;
    }
  }
}

TEST(ParallelRunner, AStopLeavesNoJobStartedBeyondTheWindow) {
  for (int workers : {1, 3, 8}) {
    const long long n = 1000, last = 40;
    std::atomic<long long> highest{-1};
    long long count = 0;
    bool ok = runinorder(
        n, workers,
        [&](int, long long k) {
          pause(k);
          for (long long h = highest; k > h && !highest.compare_exchange_weak(h, k);) {
          }
        },
        [&](long long k) {
          ++count;
          return k < last;
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(count, last + 1) << workers << " workers";
    EXPECT_LE(highest, last + inflight(workers)) << workers << " workers";
  }
}

TEST(ParallelRunner, NoJobsAtAll) {
  int calls = 0;
  EXPECT_TRUE(runinorder(
      0, 4, [&](int, long long) { ++calls; },
      [&](long long) {
        ++calls;
        return true;
      }));
  EXPECT_EQ(calls, 0);
}
