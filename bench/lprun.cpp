// quorrel-lp FIRST LAST PCTNEG OFFSET INTEREST [WORKERS]: a whole run of the
// linear program over the same files as a run of quorrel with those answers.
// Reads D<FIRST>.gpr .. D<LAST>.gpr of the working directory, draws the same
// cash flows, solves each instance with Clp (bench/solvelp.cpp) and writes one
// record per instance to lp-output.txt, in instance order: number, dual
// simplex iterations, NPV (all digits) and the solve time in seconds; or the
// number and why it failed. WORKERS threads (default 1) take the instances in
// turn, each with its own Clp model.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/network.h"

namespace {

std::string record(int k, const lpsetting &g) {
  char name[32];
  std::snprintf(name, sizeof name, "D%d.gpr", k);
  char line[128];
  std::FILE *f = std::fopen(name, "rb");
  if (f == nullptr) {
    std::snprintf(line, sizeof line, "%5d problem not found\n", k);
    return line;
  }
  std::string text;
  char buf[1 << 16];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
  std::fclose(f);
  network net;
  std::string why;
  if (!readnetwork(text.data(), text.size(), g, net, why)) {
    std::snprintf(line, sizeof line, "%5d %s\n", k, why.c_str());
    return line;
  }
  auto t0 = std::chrono::steady_clock::now();
  lpresult r = solvelp(net, g.interest);
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (r.optimal)
    std::snprintf(line, sizeof line, "%5d %5d %.17g %11.6f\n", k, r.iterations, r.npv, t);
  else std::snprintf(line, sizeof line, "%5d no optimum from Clp\n", k);
  return line;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: quorrel-lp FIRST LAST PCTNEG OFFSET INTEREST [WORKERS]\n");
    return 2;
  }
  const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
  const lpsetting g{std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5])};
  const int workers = argc == 7 ? std::max(1, std::atoi(argv[6])) : 1;
  std::FILE *out = std::fopen("lp-output.txt", "w");
  if (out == nullptr) {
    std::perror("quorrel-lp: lp-output.txt");
    return 1;
  }
  const int count = last >= first ? last - first + 1 : 0;
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int q; (q = next++) < count;) lines[static_cast<std::size_t>(q)] = record(first + q, g);
  };
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (std::thread &t : pool) t.join();
  for (const std::string &line : lines) std::fputs(line.c_str(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
