// A project built in memory: dig, pour, an inspection and a payment once the
// pour is done, solved for the largest net present value at 1% per time unit.
// The inspection costs and holds nothing up, so it moves to the deadline.
#include <cstdio>

#include <quorrel/quorrel.h>

int main() {
  quorrel::Project p(0.01);
  int dig = p.add_activity(3, -500.0, "dig");
  int pour = p.add_activity(1, -800.0, "pour");
  int inspect = p.add_activity(1, -300.0, "inspect");
  int paid = p.add_activity(0, 2000.0, "paid");
  p.add_relation(dig, pour, quorrel::LagType::FS, 2);      // pour starts >= 2 after dig ends
  p.add_relation(pour, paid);                              // paid once the pour is done
  p.add_relation(dig, inspect, quorrel::LagType::SS, 1);   // inspect >= 1 after dig starts
  p.add_relation(dig, paid, quorrel::LagType::SS, {}, 20); // paid within 20 of dig's start
  p.set_deadline_offset(10); // the project ends within 10 of its earliest end

  quorrel::Result r = p.solve();
  std::printf("status %s\n", quorrel::statusname(r.status));
  if (r.status != quorrel::Status::optimal) {
    std::printf("%s\n", r.failure.text.c_str());
    return 1;
  }
  std::printf("npv %.6f after %d iterations, certificate %s\n", *r.npv, r.iterations,
              p.verify() ? "holds" : "fails");
  for (int i = 0; i < p.activities(); ++i)
    std::printf("%-8s starts at %d\n", p.names()[i].c_str(), r.starts[i]);
  return 0;
}
