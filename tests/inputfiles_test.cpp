// Files that the tool cannot read say what they are: a file of no known
// format is refused with the list of formats, not read as an instance file;
// UTF-16 text is named as such; a missing cash-flow file is named as the
// cash-flow file, not as an instance that is not found.
#include <gtest/gtest.h>

#include <string>

#include "testfiles.h"
#include "testinstances.h"

namespace {


struct inputcase {
  const char *name;
  const char *file;      // written into the folder
  std::string content;   // of the file
  const char *arguments; // of the tool
  int status;
  const char *message; // in standard error
};

void PrintTo(const inputcase &c, std::ostream *os) { *os << c.name; }

class InputFiles : public testing::TestWithParam<inputcase> {};

TEST_P(InputFiles, AreRefusedForWhatTheyAre) {
  const inputcase &c = GetParam();
  tempdir dir;
  writefile(dir.path / "t.gpr", goodfile);
  writefile(dir.path / c.file, c.content);
  for (const char *format : {"", " --format csv"}) {
    outcome got = runtool(dir.path, std::string(c.arguments) + format);
    EXPECT_EQ(got.status, c.status) << got.err;
    EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
    EXPECT_EQ(got.out.find("optimal"), std::string::npos) << got.out;
    EXPECT_EQ(got.out.find("not found"), std::string::npos) << got.out;
  }
}

// "3 0" and so on, as UTF-16 with the byte order `bom` gives, or none.
std::string utf16(const std::string &text, const std::string &bom, bool little) {
  std::string out = bom;
  for (char ch : text) {
    if (!little) out += '\0';
    out += ch;
    if (little) out += '\0';
  }
  return out;
}

const char *const formats = "the formats are .gpr, .sch, .sm and .json";
const char *const utf16text = "the file is UTF-16 text; save it as UTF-8 (or ASCII) to read it";

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFiles,
    testing::Values(inputcase{"Xml", "p.xml", "<?xml version=\"1.0\"?>\n<project/>\n",
                              "solve p.xml", 1, "p.xml: unknown format \".xml\": "},
                    inputcase{"Rcp", "p.rcp", goodfile, "solve p.rcp", 1, formats},
                    inputcase{"Txt", "notes.txt", goodfile, "sweep notes.txt --deadline 4", 1,
                              "notes.txt: unknown format \".txt\": "},
                    inputcase{"NoExtension", "D1", goodfile, "solve D1", 1,
                              "D1: unknown format (no extension): "},
                    inputcase{"Utf16LittleEndian", "u.gpr", utf16(goodfile, "\xFF\xFE", true),
                              "solve u.gpr", 1, utf16text},
                    inputcase{"Utf16BigEndian", "u.sch", utf16("1 0 0 0\n", "\xFE\xFF", false),
                              "solve u.sch", 1, utf16text},
                    inputcase{"Utf16WithoutMark", "u.json", utf16("{\"activities\": []}", "", true),
                              "solve u.json", 1, utf16text},
                    inputcase{"Utf16CashFlows", "c.csv", utf16("2,5\n", "\xFF\xFE", true),
                              "solve t.gpr --cashflows c.csv", 1, utf16text},
                    inputcase{"MissingCashFlows", "other.csv", "2,5\n",
                              "solve t.gpr --cashflows c.csv", 1,
                              "the cash-flow file c.csv: No such file or directory"},
                    inputcase{"MissingCashFlowsOfASweep", "other.csv", "2,5\n",
                              "sweep t.gpr --deadline 4 --cashflows c.csv", 1,
                              "the cash-flow file c.csv: No such file or directory"}),
    [](const testing::TestParamInfo<inputcase> &tp) { return std::string(tp.param.name); });

// check says the same, as its verdict.
TEST(InputFiles, CheckNamesAnUnknownFormat) {
  tempdir dir;
  writefile(dir.path / "p.xml", "<project/>\n");
  outcome got = runtool(dir.path, "check p.xml");
  EXPECT_NE(got.out.find(std::string("unknown format \".xml\": ") + formats), std::string::npos)
      << got.out;
}

} // namespace
