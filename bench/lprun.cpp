// quorrel-lp FIRST LAST PCTNEG OFFSET INTEREST: a whole run of the linear
// program over the same files as a run of quorrel with those answers. Reads
// D<FIRST>.gpr .. D<LAST>.gpr of the working directory, draws the same cash
// flows, solves each instance with Clp (bench/solvelp.cpp) and writes one
// record per instance to lp-output.txt: number, dual simplex iterations, NPV
// (all digits) and the solve time in seconds; or the number and why it failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/network.h"

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: quorrel-lp FIRST LAST PCTNEG OFFSET INTEREST\n");
    return 2;
  }
  const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
  lpsetting g{std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5])};
  std::FILE *out = std::fopen("lp-output.txt", "w");
  if (out == nullptr) {
    std::perror("quorrel-lp: lp-output.txt");
    return 1;
  }
  std::string text;
  network net;
  for (int k = first; k <= last; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "D%d.gpr", k);
    std::FILE *f = std::fopen(name, "rb");
    if (f == nullptr) {
      std::fprintf(out, "%5d problem not found\n", k);
      continue;
    }
    text.clear();
    char buf[1 << 16];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
    std::fclose(f);
    std::string why;
    if (!readnetwork(text.data(), text.size(), g, net, why)) {
      std::fprintf(out, "%5d %s\n", k, why.c_str());
      continue;
    }
    auto t0 = std::chrono::steady_clock::now();
    lpresult r = solvelp(net, g.interest);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.optimal) std::fprintf(out, "%5d %5d %.17g %11.6f\n", k, r.iterations, r.npv, t);
    else std::fprintf(out, "%5d no optimum from Clp\n", k);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
