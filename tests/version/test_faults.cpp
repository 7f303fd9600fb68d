// SPDX-License-Identifier: MIT
// Faults of the version table go to the error handler, described in English
// (the Italian texts are chosen later in the start-up), from inside VERSIONE;
// a table that the version cannot be written into keeps its bytes, and a
// folder that can be entered but not listed still keeps the stored version.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "platform/table/file.h"
#include "version_fixture.h"

namespace version_test {
namespace {

const auto kBuilt = utc(2026, 3, 10, 14, 25, 36);

void expect_english(const std::vector<fault::Error>& errors) {
    for (const fault::Error& e : errors) {
        EXPECT_TRUE(e.description == "Create error" || e.description == "Open error" ||
                    e.description == "Corruption detected" ||
                    e.description == "Workarea not in use" ||
                    e.description == "Alias does not exist")
            << e.operation << ": " << e.description;
    }
}

TEST_F(VersionTest, DamagedTableReachesTheHandlerAndStaysAsItWas) {
    ASSERT_EQ(table::language(), "EN");
    {
        std::ofstream out(table_file, std::ios::binary);
        out << "this is no table";
    }
    const std::string before = bytes_of(table_file);
    set_written(kBuilt);

    start();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].operation, "DBUSEAREA");
    EXPECT_EQ(errors[0].subcode, 1012);
    EXPECT_EQ(errors[0].description, "Corruption detected");
    EXPECT_NE(errors[0].filename.find("VERSI.ONE"), std::string::npos);
    ASSERT_FALSE(stacks[0].empty());
    EXPECT_EQ(stacks[0].front(), "VERSIONE");
    expect_english(errors);
    EXPECT_EQ(bytes_of(table_file), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VersionTest, TableThatCannotBeCreatedReachesTheHandler) {
    set_written(kBuilt);
    const std::string nowhere = dir + "no/such/dir/";

    BoxCatcher catcher;
    version::versione_in(exe, std::nullopt, nowhere);
    EXPECT_TRUE(table::open_areas().empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].operation, "DBCREATE");
    EXPECT_EQ(errors[0].subcode, 1004);
    EXPECT_EQ(errors[0].description, "Create error");
    EXPECT_EQ(stacks[0].front(), "VERSIONE");
    expect_english(errors);
    EXPECT_FALSE(fs::exists(nowhere));
}

// A disk that fills up while the version table is created or reset, the
// errors answered Default: a new file's content (the temporary file a table
// is written whole to) finds no room after the given number of writes, while
// the table's own pages can still be written over. The table keeps exactly
// one record.
struct FullDiskCase {
    const char* name;
    bool blank_table;  // a table with a blank version stands there before
    int room;          // writes of new content that still find room
    const char* suffix;
};

class FullDiskVersion : public VersionTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskVersion, TheTableKeepsOneRecord) {
    const FullDiskCase& c = GetParam();
    set_written(kBuilt);
    if (c.blank_table) seed("", date::kEmpty, "");
    int room = c.room;
    table::io::set_write_fault([&room](const char* what, const std::string& path) {
        const bool new_content =
            path.find(".VERSI.ONE.") != std::string::npos && std::string(what) == "write";
        return new_content && room-- <= 0 ? ENOSPC : 0;
    });
    const std::string suffix = start();
    table::io::set_write_fault({});

    ASSERT_FALSE(errors.empty()) << "the disk was never full";
    EXPECT_EQ(errors[0].subcode, 1011);
    EXPECT_EQ(suffix, c.suffix);
    const std::string bytes = bytes_of(table_file);
    ASSERT_GE(bytes.size(), 130u);
    EXPECT_EQ((bytes.size() - 130) / 23, 1u) << "records in the file";
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, c.suffix == std::string(" v1.00a") ? " 1.00a" : " 1.00b");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
    // Once there is room again, the next start finds the one record.
    errors.clear();
    EXPECT_EQ(start(), c.suffix);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(stored().records, 1u);
}

const FullDiskCase kFullDisks[] = {
    // The creation takes the last free page; the reset that follows finds none.
    {"CreationWithOnePageFree", false, 1, " v1.00a"},
    // A blank version is reset with no page free at all.
    {"ResetWithNoPageFree", true, 0, " v1.00b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskVersion, ::testing::ValuesIn(kFullDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// A version table of another program: the same names, other field types or
// a field missing. The write-back would stop half-way on it, so nothing is
// written and the field that does not fit is reported.
TEST_F(VersionTest, ForeignTableWhoseFieldsDoNotFitKeepsItsBytes) {
    struct Case {
        const char* name;
        std::vector<table::FieldSpec> fields;
        std::optional<std::string> version;
        int subcode;  // the one error reported
        const char* operation;
    };
    const std::vector<table::FieldSpec> date_as_text = {
        {"VER", 'C', 6, 0}, {"DAT", 'C', 8, 0}, {"UHR", 'C', 8, 0}};
    const Case cases[] = {
        {"date kept as text", date_as_text, std::nullopt, 1020, "FIELDPUT"},
        {"date kept as text, version given", date_as_text, "02.00a", 1020, "FIELDPUT"},
        {"version in a date field",
         {{"VER", 'D', 8, 0}, {"DAT", 'D', 8, 0}, {"UHR", 'C', 8, 0}},
         std::nullopt,
         1020,
         "FIELDPUT"},
        {"time in a date field",
         {{"VER", 'C', 6, 0}, {"DAT", 'D', 8, 0}, {"UHR", 'D', 8, 0}},
         std::nullopt,
         1020,
         "FIELDPUT"},
        {"no time field",
         {{"VER", 'C', 6, 0}, {"DAT", 'D', 8, 0}},
         std::nullopt,
         1009,
         "FIELDGET UHR"},
    };
    set_written(kBuilt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(table::DBCREATE(table_file, c.fields));
        ASSERT_TRUE(table::DBUSEAREA(true, "", table_file, "SEED"));
        ASSERT_TRUE(table::DBAPPEND());
        for (const table::FieldSpec& f : c.fields) {
            if (f.type == 'D') {
                table::field_put("SEED", f.name, date::from_ymd(2025, 1, 2));
            } else {
                table::field_put("SEED", f.name, std::string(f.name == "DAT" ? "20250102" : "x"));
            }
        }
        table::with_alias("SEED", table::DBCLOSEAREA);
        const std::string before = bytes_of(table_file);
        errors.clear();
        stacks.clear();

        start(c.version);
        EXPECT_EQ(bytes_of(table_file), before);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subcode, c.subcode);
        EXPECT_EQ(errors[0].operation, c.operation);
        EXPECT_NE(errors[0].filename.find("VERSI.ONE"), std::string::npos);
        EXPECT_EQ(stacks[0].front(), "VERSIONE");
        EXPECT_TRUE(boxes.empty());
    }
}

// A table of another program without records: there is no record to report
// the misfit on, and the reset, which would empty the table and append to it,
// is left out as well.
TEST_F(VersionTest, ForeignTableWithoutRecordsIsNotReset) {
    ASSERT_TRUE(
        table::DBCREATE(table_file, {{"VER", 'C', 6, 0}, {"DAT", 'C', 8, 0}, {"UHR", 'C', 8, 0}}));
    const std::string before = bytes_of(table_file);
    set_written(kBuilt);
    start();
    EXPECT_EQ(bytes_of(table_file), before);
}

// The folder of the executable as some installers leave it: owned by another
// user, who lets everyone enter it and write in it but not list it. The
// version table is found by its name alone, so the stored version advances
// instead of being replaced by a fresh table.
TEST_F(VersionTest, UnlistableFolderKeepsTheStoredVersion) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root, to run VERSIONE as nobody in root's folder";
    seed(" 3.07c", date::from_ymd(2025, 1, 2), "10:00:00");
    set_written(kBuilt);
    fs::permissions(table_file, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write |
                                    fs::perms::others_read | fs::perms::others_write);
    ASSERT_EQ(::chmod(dir.c_str(), 0733), 0);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        ::alarm(30);  // a box that nobody answers must not hang the suite
        const gid_t nobody_group = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody_group) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        if (::access(dir.c_str(), R_OK) == 0) ::_exit(4);  // the folder can be listed after all
        std::ostringstream out;
        fault::set_handler([&out](const fault::Error& e) {
            out << " error " << e.subcode;
            return fault::Answer::Default;
        });
        out << version::versione_in(exe, std::nullopt, dir);
        const std::string text = out.str();
        (void)!::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.c_str(), 0700);

    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "nobody may list the folder here";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not become nobody";
    EXPECT_EQ(said, " v3.07d");
    const Stored s = stored();
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.ver, " 3.07d");
    EXPECT_EQ(s.dat, "20260310");
    EXPECT_EQ(s.uhr, "14:25:36");
}

}  // namespace
}  // namespace version_test
