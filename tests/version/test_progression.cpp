// SPDX-License-Identifier: MIT
// How a stored version goes on at a start without a given version: with the
// executable's stamp as it was kept, and with the stamp changed.
#include "version_fixture.h"

namespace version_test {
namespace {

struct Progression {
    const char* name;
    std::string stored;         // VER before the start (UTF-8)
    std::string unchanged;      // result with the kept stamp
    std::string unchanged_ver;  // VER afterwards (Windows-1252 bytes)
    std::string changed;        // result with another stamp
    std::string changed_ver;
};

const Progression kProgressions[] = {
    {"FirstVersion", " 1.00a", " v1.00a", " 1.00a", " v1.00b", " 1.00b"},
    {"LetterCarriesIntoMinor", " 1.00z", " v1.00z", " 1.00z", " v1.01a", " 1.01a"},
    {"MinorCarriesIntoTens", " 1.09z", " v1.09z", " 1.09z", " v1.10a", " 1.10a"},
    {"MinorCarriesIntoMajor", " 1.99z", " v1.99z", " 1.99z", " v2.00a", " 2.00a"},
    {"MajorGrowsToTwoDigits", " 9.99z", " v9.99z", " 9.99z", " v10.00a", "10.00a"},
    {"MajorWrapsAndLosesItsCarry", "99.99z", " v99.99z", "99.99z", " v00.00a", "00.00a"},
    {"GivenLeadingZeroStaysUntilAnAdvance", "01.00a", " v01.00a", "01.00a", " v1.00b", " 1.00b"},
    {"TwoDigitMajor", "10.05a", " v10.05a", "10.05a", " v10.05b", "10.05b"},
    {"BlankIsReset", "      ", " v1.00a", " 1.00a", " v1.00b", " 1.00b"},
    // Texts not of the form "NN.NNx" are not refused: position 3 becomes ".",
    // and a change advances position 6 by one character code.
    {"FreeTextGetsItsPoint", "abcdef", " vab.def", "ab.def", " vab.deg", "ab.deg"},
    {"UpperCaseLetterAdvancesByCode", " 1.00Z", " v1.00Z", " 1.00Z", " v1.00[", " 1.00["},
    {"BlankMinorDigitBecomesZero", " 5.5 c", " v5.5 c", " 5.5 c", " v5.50d", " 5.50d"},
    // Positions count characters of the table's code page, not UTF-8 bytes.
    {"AccentedMajorStaysWhole",
     "\xC3\xA9"
     "1.00a",
     " v\xC3\xA9"
     "1.00a",
     "\xE9"
     "1.00a",
     " v\xC3\xA9"
     "1.00b",
     "\xE9"
     "1.00b"},
    {"LetterAboveZWrapsWithCarry", " 1.00\xC3\xA9", " v1.00\xC3\xA9", " 1.00\xE9", " v1.01a",
     " 1.01a"},
};

void PrintTo(const Progression& c, std::ostream* os) { *os << c.name; }

class ProgressionTest : public VersionTest, public ::testing::WithParamInterface<Progression> {};

const auto kKept = utc(2026, 3, 10, 14, 25, 36);
const date::Date kKeptDay = date::from_ymd(2026, 3, 10);

TEST_P(ProgressionTest, StampUnchanged) {
    const Progression& p = GetParam();
    seed(p.stored, kKeptDay, "14:25:36");
    set_written(kKept, 400ms);

    EXPECT_EQ(start(), p.unchanged);
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, p.unchanged_ver);
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_P(ProgressionTest, StampChanged) {
    const Progression& p = GetParam();
    seed(p.stored, kKeptDay, "14:25:36");
    set_written(utc(2026, 4, 2, 9, 5, 7));

    EXPECT_EQ(start(), p.changed);
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, p.changed_ver);
    EXPECT_EQ(s.dat, "20260402");
    EXPECT_EQ(s.uhr, "09:05:07");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, ProgressionTest, ::testing::ValuesIn(kProgressions),
                         [](const auto& info) { return std::string(info.param.name); });

// A difference in the date alone, or in the time alone, is a change; so is
// a stamp older than the kept one.
TEST_F(VersionTest, EitherPartOfTheStampCountsInEitherDirection) {
    struct Case {
        const char* what;
        std::chrono::sys_seconds written;
    };
    const Case cases[] = {
        {"date later, same time", utc(2026, 3, 11, 14, 25, 36)},
        {"date earlier, same time", utc(2025, 3, 10, 14, 25, 36)},
        {"time one second later", utc(2026, 3, 10, 14, 25, 37)},
        {"time one second earlier", utc(2026, 3, 10, 14, 25, 35)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed(" 1.00a", kKeptDay, "14:25:36");
        set_written(c.written);
        EXPECT_EQ(start(), " v1.00b");
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace version_test
