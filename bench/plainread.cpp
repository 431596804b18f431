// quorrel-plainread FIRST LAST: the floor of a whole run. Reads D<FIRST>.gpr ..
// D<LAST>.gpr of the working directory, each whole into one buffer, and scans
// every whitespace-separated integer of it; prints how many there were and
// their sum, so that the scan cannot be left out. Nothing else: no tables, no
// checks, no output files.
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorrel-plainread FIRST LAST\n");
    return 2;
  }
  const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
  std::vector<char> buf(1 << 20);
  long long count = 0, sum = 0;
  for (int k = first; k <= last; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "D%d.gpr", k);
    std::FILE *f = std::fopen(name, "rb");
    if (f == nullptr) continue;
    std::size_t size = 0;
    for (;;) {
      if (size == buf.size()) buf.resize(2 * buf.size());
      std::size_t got = std::fread(buf.data() + size, 1, buf.size() - size, f);
      if (got == 0) break;
      size += got;
    }
    std::fclose(f);
    const char *at = buf.data(), *end = at + size;
    while (at < end) {
      while (at < end && (*at < '0' || *at > '9') && *at != '-') ++at;
      if (at == end) break;
      bool negative = *at == '-';
      if (negative) ++at;
      long long v = 0;
      while (at < end && *at >= '0' && *at <= '9') v = v * 10 + (*at++ - '0');
      sum += negative ? -v : v;
      ++count;
    }
  }
  std::printf("%lld numbers, sum %lld\n", count, sum);
  return 0;
}
