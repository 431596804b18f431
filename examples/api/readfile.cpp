// Reads an instance or project file, as quorrel-tool solve reads it, and
// solves it: readfile FILE [DEADLINE-OFFSET]
#include <cstdio>
#include <cstdlib>

#include <quorrel/quorrel.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: readfile FILE [DEADLINE-OFFSET]\n");
    return 2;
  }
  quorrel::ReadOptions options;
  // Without a second argument the options keep their default deadline offset.
  if (argc > 2) options.deadline_offset = std::atoi(argv[2]);
  quorrel::Failure failure;
  std::optional<quorrel::Project> p = quorrel::read(argv[1], options, failure);
  // An empty optional means the read failed, and the reason is then in `failure`. Exit status 1
  // covers this and a solve without an optimum; 2 is kept for wrong usage.
  if (!p) {
    std::fprintf(stderr, "readfile: %s: %s\n", argv[1], failure.text.c_str());
    return 1;
  }
  quorrel::Result r = p->solve();
  // This test must come before `*r.npv` below, which needs a value.
  if (r.status != quorrel::Status::optimal) {
    std::printf("%s: %s\n", quorrel::statusname(r.status), r.failure.text.c_str());
    return 1;
  }
  std::printf("%d activities, npv %.10g, %d iterations, certificate %s\n", p->activities(), *r.npv,
              r.iterations, p->verify() ? "holds" : "fails");
  return 0;
}
