// SPDX-License-Identifier: MIT
// A version given by the caller: refused with its message unless it has the
// form "NN.NNx", stored unchanged otherwise, and never advanced.
#include "version_fixture.h"

namespace version_test {
namespace {

// The fixed build stamp; every stored DAT "20260310" and UHR "14:25:36" below comes from it.
const auto kBuilt = utc(2026, 3, 10, 14, 25, 36);

struct Refusal {
    const char* name;
    std::string given;
    std::string message;
};

const std::string kLength =
    "La lunghezza della stringa della versione deve essere di 6 caratteri in formato: NN.NNx";

// The first bad character is the one reported, counted from 1. The four digit positions are
// checked before the point, so "0101.a" reports position 5, the point, as not a number rather than
// position 3 as not a point. Length is counted in characters, so the accented "01.00è" is six long
// and gets the lower-case-letter message.
const Refusal kRefusals[] = {
    {"BlankInFront", " 1.00a", "Il carattere nr. 1 della stringa deve esprimere un numero."},
    {"LetterInMajor", "0a.00a", "Il carattere nr. 2 della stringa deve esprimere un numero."},
    {"LetterInMinor", "01.0b1", "Il carattere nr. 5 della stringa deve esprimere un numero."},
    {"FirstBadDigitSpeaks", "01.x0a", "Il carattere nr. 4 della stringa deve esprimere un numero."},
    {"CommaForPoint", "01,00a", "Il carattere nr. 3 della stringa deve essere un punto."},
    {"UpperCaseLetter", "01.00A",
     "Il carattere nr. 6 della stringa deve essere una lettera minuscola."},
    {"AccentedLetter", "01.00\xC3\xA8",
     "Il carattere nr. 6 della stringa deve essere una lettera minuscola."},
    {"DigitsComeBeforeThePoint", "0101.a",
     "Il carattere nr. 5 della stringa deve esprimere un numero."},
    {"TooShort", "1.00a", kLength},
    {"TooLong", "001.00a", kLength},
    {"BlanksAroundCount", " 01.00a ", kLength},
};

// gtest prints a failing parameter by its case name.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public VersionTest, public ::testing::WithParamInterface<Refusal> {};

// A refused version returns "Errore" and shows one critical box with the fixed caption. It goes to
// no error handler and leaves the seeded table byte for byte as it was.
TEST_P(RefusalTest, ShowsItsMessageAndLeavesTheTableAlone) {
    const Refusal& r = GetParam();
    seed(" 2.07k", date::from_ymd(2026, 1, 1), "01:02:03");
    set_written(kBuilt);
    const std::string before = bytes_of(table_file);

    EXPECT_EQ(start(r.given), "Errore");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FUNC Versione()");
    EXPECT_EQ(boxes[0].text, r.message);
    EXPECT_TRUE(boxes[0].critical);
    EXPECT_EQ(bytes_of(table_file), before);
    EXPECT_TRUE(errors.empty());
}

// The check comes before the table is created, so a refusal on a first start leaves no file.
TEST_P(RefusalTest, CreatesNoTable) {
    set_written(kBuilt);
    EXPECT_EQ(start(GetParam().given), "Errore");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(table_file));
}

INSTANTIATE_TEST_SUITE_P(Versions, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A given version is stored as written, with the build stamp. While the stamp stays the same, a
// start without a version returns it again; once the stamp changes it advances to " 1.00b", with a
// leading blank in place of the zero and the letter raised from a to b.
TEST_F(VersionTest, GivenVersionIsStoredWithTheStampAndNotAdvanced) {
    seed(" 1.00c", date::from_ymd(2026, 1, 1), "01:02:03");
    set_written(kBuilt);

    EXPECT_EQ(start(std::string("01.00a")), " v01.00a");
    Stored s = stored();
    EXPECT_EQ(s.ver, "01.00a");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");

    // The next start without a version keeps it while the stamp stays ...
    EXPECT_EQ(start(), " v01.00a");
    EXPECT_EQ(stored().ver, "01.00a");
    // ... and advances it, dropping the leading zero, once the stamp changes.
    set_written(utc(2026, 3, 12, 7, 0, 0));
    EXPECT_EQ(start(), " v1.00b");
    EXPECT_EQ(stored().ver, " 1.00b");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionTest, GivenVersionOnFirstStartCreatesTheTableWithIt) {
    set_written(kBuilt);
    EXPECT_EQ(start(std::string("12.34z")), " v12.34z");
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, "12.34z");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
}

// A version that is blank after trimming counts as none, so the seeded " 1.00a" advances to "
// 1.00b" because the stamp differs. The second call returns the same, since the stamp is now
// stored.
TEST_F(VersionTest, BlankGivenVersionCountsAsNone) {
    seed(" 1.00a", date::from_ymd(2026, 1, 1), "01:02:03");
    set_written(kBuilt);
    EXPECT_EQ(start(std::string(" \t\r\n ")), " v1.00b");
    EXPECT_EQ(start(std::string("")), " v1.00b");
    EXPECT_TRUE(boxes.empty());
}

// With no record to write into, the given version is only returned; the record count stays 0 and
// the file keeps its size.
TEST_F(VersionTest, GivenVersionOnATableWithoutRecordsStoresNothing) {
    seed("", date::kEmpty, "", 0);
    set_written(kBuilt);
    const std::string before = bytes_of(table_file);

    EXPECT_EQ(start(std::string("02.03c")), " v02.03c");
    EXPECT_EQ(stored().records, 0u);
    EXPECT_EQ(bytes_of(table_file).size(), before.size());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace version_test
