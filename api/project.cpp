// Building a Project in memory, and what it tells about itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "api/projectstate.h"

namespace quorrel {

namespace {

// %g keeps the number in a message short: 0.01 prints as "0.01", where std::to_string would give
// "0.010000".
std::string text(double x) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", x);
  return out;
}

void checkinterest(double interest) {
  // Written as a negated range test so that a NaN is refused as well: both comparisons are false
  // for it.
  if (!(interest >= -maxinterest && interest <= maxinterest))
    throw std::invalid_argument("the interest rate " + text(interest) + " lies outside -10..10");
}

void checkcashflow(double value) {
  // A NaN fails this comparison and an infinity exceeds the bound, so both are thrown out with the
  // values that are too large.
  if (!(std::fabs(value) <= maxcashflow))
    throw std::invalid_argument("the cash flow " + text(value) + " lies outside -1e15..1e15");
}

} // namespace

// A binary search, which needs relid sorted: ids are handed out in increasing order and appended,
// and erasing keeps the order. With relid {0, 2, 5}, id 2 gives position 1, while id 3 stops at
// the 5 and gives -1.
int Project::Impl::relationat(int id) const {
  auto at = std::lower_bound(relid.begin(), relid.end(), id);
  return at != relid.end() && *at == id ? static_cast<int>(at - relid.begin()) : -1;
}

Project::Project(double interest) : impl(std::make_unique<Impl>()) {
  checkinterest(interest);
  impl->model.hasinterest = true;
  impl->model.interest = interest;
}

// The copy gets an Impl of its own, with its own model, relation ids and pending changes, so an id
// from the original names the same relation in both until either changes.
Project::Project(const Project &other) : impl(std::make_unique<Impl>(*other.impl)) {}

Project &Project::operator=(const Project &other) {
  // The new Impl is complete before the old one is released, so a copy that throws leaves this
  // project as it was.
  if (this != &other) impl = std::make_unique<Impl>(*other.impl);
  return *this;
}

// Moving hands over the Impl and leaves the source with a null one; the other members read through
// it, so a moved-from project must be assigned to before further use.
Project::Project(Project &&) noexcept = default;
Project &Project::operator=(Project &&) noexcept = default;
Project::~Project() = default;

int Project::add_activity(int duration, double cashflow, const std::string &name) {
  if (duration < 0 || duration > maxvalue)
    throw std::invalid_argument("the duration " + std::to_string(duration) +
                                " lies outside 0..100000");
  checkcashflow(cashflow);
  // The id is the position in model.act, and names grows in step with it.
  const int k = static_cast<int>(impl->model.act.size());
  impl->model.act.push_back({std::to_string(k), name, duration, cashflow});
  impl->names.push_back(name);
  impl->changed.network = true;
  return k;
}

int Project::add_relation(int from, int to, LagType type, std::optional<int> min,
                          std::optional<int> max) {
  const int n = activities();
  if (from < 0 || from >= n || to < 0 || to >= n)
    throw std::out_of_range("a relation from " + std::to_string(from) + " to " +
                            std::to_string(to) + " names an activity outside 0.." +
                            std::to_string(n - 1));
  if (from == to) throw std::invalid_argument("a relation joins two different activities");
  for (const std::optional<int> &lag : {min, max})
    if (lag && (*lag < -maxvalue || *lag > maxvalue))
      throw std::invalid_argument("the lag " + std::to_string(*lag) +
                                  " lies outside -100000..100000");
  // Equal bounds pass: they fix the lag at one value.
  if (min && max && *min > *max)
    throw std::invalid_argument("min " + std::to_string(*min) + " is above max " +
                                std::to_string(*max));
  modelrelation r;
  r.from = from;
  r.to = to;
  // The file types count from 1 and the enumerators from 0, hence the added 1.
  r.type = filetype(static_cast<int>(type) + 1); // SS, SF, FS, FF in the order of the files
  // With neither bound given the relation becomes a minimal lag of 0. With only a maximum of 5,
  // hasmin stays false and the 0 stored in min is not used as a lag.
  r.hasmin = min.has_value() || !max.has_value();
  r.hasmax = max.has_value();
  r.min = min.value_or(0);
  r.max = max.value_or(0);
  // model.rel and relid are appended to and erased from together: relationat finds a position in
  // one and callers use it in the other.
  impl->model.rel.push_back(r);
  const int id = impl->nextid++;
  impl->relid.push_back(id);
  impl->changed.added.push_back(id);
  return id;
}

void Project::remove_relation(int id) {
  const int k = impl->relationat(id);
  if (k < 0) throw std::out_of_range("no relation has the id " + std::to_string(id));
  // Copied before the erase, because patchnetwork needs the relation's ends and lags to find its
  // arcs in the tables. An id added since the last solve stays in changed.added too, and
  // patchnetwork then skips it on both sides.
  impl->changed.gone.push_back(impl->model.rel[static_cast<std::size_t>(k)]);
  impl->model.rel.erase(impl->model.rel.begin() + k);
  impl->relid.erase(impl->relid.begin() + k);
  impl->changed.removed.push_back(id);
}

void Project::set_ends(int start, int end) {
  const int n = activities();
  if (start < 0 || start >= n || end < 0 || end >= n)
    throw std::out_of_range("the ends " + std::to_string(start) + " and " + std::to_string(end) +
                            " name an activity outside 0.." + std::to_string(n - 1));
  if (start == end) throw std::invalid_argument("the start and the end are two activities");
  // A start of 0 or more also tells patchnetwork that no arc to an added end closes the rows.
  impl->model.start = start;
  impl->model.end = end;
  impl->changed.network = true;
}

int Project::activities() const { return static_cast<int>(impl->model.act.size()); }

const std::vector<std::string> &Project::names() const { return impl->names; }

std::vector<double> Project::cashflows() const {
  std::vector<double> cf;
  for (const modelactivity &a : impl->model.act) cf.push_back(a.cf);
  return cf;
}

void Project::set_cashflow(int i, double value) {
  if (i < 0 || i >= activities())
    throw std::out_of_range("no activity has the index " + std::to_string(i));
  checkcashflow(value);
  impl->model.act[static_cast<std::size_t>(i)].cf = value;
  // Just the index is noted: prepare reads the value from the model, so setting one activity twice
  // leaves the last value in force.
  impl->changed.cashflows.push_back(i);
}

std::optional<int> Project::deadline() const {
  if (!impl->model.hasdeadline) return std::nullopt;
  return impl->model.deadline;
}

void Project::set_deadline(std::optional<int> deadline) {
  if (deadline && (*deadline < -maxdeadline || *deadline > maxdeadline))
    throw std::invalid_argument("the deadline " + std::to_string(*deadline) +
                                " lies outside -10000000..10000000");
  // Without a value the stored 0 is ignored and prepare takes the earliest end plus the offset: 20
  // and 5 give 25. It also rules out patching, so changed relations then rebuild the tables.
  impl->model.hasdeadline = deadline.has_value();
  impl->model.deadline = deadline.value_or(0);
  impl->changed.deadline = true;
}

int Project::deadline_offset() const { return impl->offset; }

void Project::set_deadline_offset(int offset) {
  if (offset < -maxoffset || offset > maxoffset)
    throw std::invalid_argument("the deadline offset " + std::to_string(offset) +
                                " lies outside -1000000..1000000");
  // A fixed deadline stays in force; the offset decides again once that is taken away.
  impl->offset = offset;
  impl->changed.deadline = true;
}

double Project::interest() const { return impl->model.interest; }

void Project::set_interest(double interest) {
  checkinterest(interest);
  impl->model.interest = interest;
  // The tables stay as they are, since prepare copies the rate at each solve, but verify returns
  // false until then.
  impl->changed.interest = true;
}

} // namespace quorrel
