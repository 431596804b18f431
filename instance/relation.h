// The relations of an instance file, by the numbers the file gives them: a
// lag kind (1 minimal, 2 maximal) and a lag type (1 start-to-start, 2
// start-to-finish, 3 finish-to-start, 4 finish-to-finish). A file may hold
// other numbers; such a relation lists its successor and gives no lag. Every
// reader, writer and command names kinds and types by these.
#pragma once

namespace quorrel {

enum class lagkind { minimal = 1, maximal = 2 };
enum class lagtype { ss = 1, sf = 2, fs = 3, ff = 4 };

constexpr int nrlagkinds = 2, nrlagtypes = 4;

// The kind and the type that a file's numbers give, which may be none of the
// above.
constexpr lagkind filekind(int number) { return static_cast<lagkind>(number); }
constexpr lagtype filetype(int number) { return static_cast<lagtype>(number); }

// The file's number of each, and whether the table of lags knows it.
constexpr int number(lagkind k) { return static_cast<int>(k); }
constexpr int number(lagtype t) { return static_cast<int>(t); }
constexpr bool known(lagkind k) { return k == lagkind::minimal || k == lagkind::maximal; }
constexpr bool known(lagtype t) { return number(t) >= 1 && number(t) <= nrlagtypes; }

// "SS", "SF", "FS" or "FF", as a project file and check name a known type.
constexpr const char *lagname(lagtype t) {
  constexpr const char *names[] = {"SS", "SF", "FS", "FF"};
  return names[number(t) - 1];
}

} // namespace quorrel
