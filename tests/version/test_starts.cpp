// SPDX-License-Identifier: MIT
// Starts in a row: creation, rewrites, replaced executables, blank and empty
// tables, and the executable that is missing.
#include "version_fixture.h"

namespace version_test {
namespace {

const auto kBuilt = utc(2026, 3, 10, 14, 25, 36);

TEST_F(VersionTest, FirstStartCreatesTheTableWithTheFirstVersion) {
    set_written(kBuilt);
    ASSERT_FALSE(fs::exists(table_file));

    EXPECT_EQ(start(), " v1.00a");
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, " 1.00a");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());

    // The next start with the same executable keeps the version.
    EXPECT_EQ(start(), " v1.00a");
    EXPECT_EQ(stored().ver, " 1.00a");
}

TEST_F(VersionTest, TableDirectoryWorksWithoutItsTrailingSeparator) {
    set_written(kBuilt);
    const std::string bare = dir.substr(0, dir.size() - 1);
    EXPECT_EQ(version::versione_in(exe, std::nullopt, bare), " v1.00a");
    EXPECT_EQ(stored().ver, " 1.00a");
    EXPECT_TRUE(table::open_areas().empty());
}

TEST_F(VersionTest, UnchangedStampStillRewritesRecordOne) {
    // A text without its point gets it back; the stamp is written again as it was.
    seed(" 1x00c", date::from_ymd(2026, 3, 10), "14:25:36");
    set_written(kBuilt);
    const std::string before = bytes_of(table_file);

    EXPECT_EQ(start(), " v1.00c");
    const std::string after = bytes_of(table_file);
    ASSERT_EQ(after.size(), before.size());
    std::string expected = before;
    expected[130 + 1 + 2] = '.';
    EXPECT_EQ(after.substr(130), expected.substr(130));
    const Stored s = stored();
    EXPECT_EQ(s.ver, " 1.00c");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
}

TEST_F(VersionTest, SeveralReplacementsBetweenTwoStartsAdvanceOnce) {
    set_written(kBuilt);
    ASSERT_EQ(start(), " v1.00a");

    write_executable("second build");
    set_written(utc(2026, 3, 11, 8, 0, 0));
    write_executable("third build");
    set_written(utc(2026, 3, 12, 9, 30, 0));
    write_executable("fourth build");
    set_written(utc(2026, 3, 13, 17, 45, 12));

    EXPECT_EQ(start(), " v1.00b");
    EXPECT_EQ(stored().uhr, "17:45:12");
    // The changed executable advanced at its first start only.
    EXPECT_EQ(start(), " v1.00b");
    EXPECT_EQ(start(), " v1.00b");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionTest, PuttingBackAnOlderExecutableAdvancesToo) {
    set_written(kBuilt);
    ASSERT_EQ(start(), " v1.00a");
    set_written(utc(2026, 5, 1, 10, 0, 0));
    ASSERT_EQ(start(), " v1.00b");

    write_executable("first build");
    set_written(kBuilt);
    EXPECT_EQ(start(), " v1.00c");
    const Stored s = stored();
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
}

TEST_F(VersionTest, CopyWithTheSameDateAndSecondAdvancesNothing) {
    set_written(kBuilt, 250ms);
    ASSERT_EQ(start(), " v1.00a");

    // A copy made later within the same second: fractions of a second do not count.
    fs::remove(exe);
    write_executable("first build");
    set_written(kBuilt, 750ms);
    EXPECT_EQ(start(), " v1.00a");
    EXPECT_EQ(stored().ver, " 1.00a");
}

// A table whose version is blank, or that has no record, is reset to one
// record with the first version; a stamp other than the present one then
// advances it once.
TEST_F(VersionTest, BlankOrEmptyTablesAreResetToOneRecord) {
    struct Case {
        const char* what;
        const char* ver;
        date::Date dat;
        const char* uhr;
        int records;
        const char* result;
        std::uint32_t size;  // of the file afterwards
    };
    const Case cases[] = {
        {"blank version, present stamp", "      ", date::from_ymd(2026, 3, 10), "14:25:36", 1,
         " v1.00a", 130 + 23 + 1},
        {"blank version, another stamp", "      ", date::from_ymd(2026, 1, 2), "03:04:05", 1,
         " v1.00b", 130 + 23 + 1},
        {"three blank records, present stamp", "      ", date::from_ymd(2026, 3, 10), "14:25:36", 3,
         " v1.00a", 130 + 23 + 1},
        {"no record at all", "", date::kEmpty, "", 0, " v1.00b", 130 + 23 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.ver, c.dat, c.uhr, c.records);
        set_written(kBuilt);
        EXPECT_EQ(start(), c.result);
        const Stored s = stored();
        EXPECT_EQ(s.records, 1u);
        EXPECT_EQ(s.ver, " " + std::string(c.result).substr(2));  // " v1.00a" keeps " 1.00a"
        EXPECT_EQ(s.dat, "20260310");
        EXPECT_EQ(s.uhr, "14:25:36");
        EXPECT_EQ(bytes_of(table_file).size(), c.size);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionTest, FileNameOfTheTableMatchesWithoutRegardToCase) {
    seed(" 3.04e", date::from_ymd(2026, 3, 10), "14:25:36");
    fs::rename(table_file, dir + "versi.one");
    set_written(kBuilt);

    EXPECT_EQ(start(), " v3.04e");
    EXPECT_FALSE(fs::exists(table_file)) << "a second table was created beside versi.one";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VersionTest, MissingExecutableIsReportedAndTouchesNoFile) {
    const std::string missing = dir + "Gattini.exe";
    const std::string cwd = fs::current_path().string();

    EXPECT_EQ(start_with(missing, std::nullopt), "Errore");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FUNC Versione()");
    EXPECT_TRUE(boxes[0].critical);
    EXPECT_EQ(boxes[0].text, "L'eseguibile passato non esiste nella dir corrente\r\r(Eseguibile:" +
                                 missing + ")\r(Dir corrente: " + cwd + ")");
    EXPECT_FALSE(fs::exists(table_file));

    // A directory is no executable either; a given version is not even looked at.
    EXPECT_EQ(start_with(dir, std::string("bad")), "Errore");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("(Eseguibile:" + dir + ")"), std::string::npos);
    EXPECT_FALSE(fs::exists(table_file));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace version_test
