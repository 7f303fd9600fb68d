// SPDX-License-Identifier: MIT
// Files written whole take their name by rename: what a stopped writer
// leaves behind goes at the next opening, the new file is locked as it
// takes the name, it keeps the old file's permissions, and the header's
// record count follows every append.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace table_test {
namespace {

using namespace table;

class Replace : public EngineTest {};

// True when another process could take an exclusive lock on the file now.
bool lockable_elsewhere(const fs::path& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Replace, LeftoversOfAStoppedWriteGoAtTheNextOpening) {
    make_cats({{"Argo", 0}});
    const std::vector<std::string> leftovers = {".MICI.DBF.0123456789abcdef.tmp",
                                                ".MICI.NTX.fedcba9876543210.tmp",
                                                ".mici.ntx.00000000000000aa.tmp"};
    const std::vector<std::string> others = {
        ".MICI.DBF.backup",                 // not a name the engine makes
        ".MICI.DBF.0123456789ABCDEF.tmp",   // nor this one (upper-case digits)
        ".ALTRI.DBF.0123456789abcdef.tmp",  // another table's
        "MICI.DBF.0123456789abcdef.tmp",    // not hidden
    };
    for (const auto& n : leftovers) write_file(dir() / n, {1, 2, 3});
    for (const auto& n : others) write_file(dir() / n, {1, 2, 3});
    // One that a running write still holds stays.
    const std::string held = ".MICI.DBF.1111111111111111.tmp";
    write_file(dir() / held, {1});
    const int fd = ::open((dir() / held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    ScriptedHandler h;
    open_cat_table();
    DBCLOSEALL();
    ::close(fd);
    EXPECT_TRUE(h.errors.empty());
    for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(dir() / n)) << n;
    for (const auto& n : others) EXPECT_TRUE(fs::exists(dir() / n)) << n;
    EXPECT_TRUE(fs::exists(dir() / held));
}

TEST_F(Replace, NewFilesAreLockedAsTheyTakeTheirNames) {
    make_cats({{"Argo", 0}, {"Birba", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    EXPECT_FALSE(lockable_elsewhere(dir() / "MICI.NTX"));
    DBGOTOP();
    DBDELETE();
    ASSERT_TRUE(DBPACK());
    EXPECT_EQ(LASTREC(), 1);
    EXPECT_FALSE(lockable_elsewhere(dir() / "MICI.DBF"));
    EXPECT_FALSE(lockable_elsewhere(dir() / "MICI.NTX"));
    DBCLOSEAREA();
    EXPECT_TRUE(lockable_elsewhere(dir() / "MICI.DBF"));
    EXPECT_EQ(strays(dir()), std::vector<std::string>{});
}

TEST_F(Replace, ReplacedFilesKeepTheirPermissions) {
    make_cats({{"Argo", 0}, {"Birba", 0}});
    ASSERT_EQ(::chmod("MICI.DBF", 0640), 0);
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    DBDELETE();
    ASSERT_TRUE(DBPACK());
    ASSERT_TRUE(DBZAP());
    DBCLOSEAREA();
    struct stat st {};
    ASSERT_EQ(::stat("MICI.DBF", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Replace, HeaderCountFollowsEveryAppend) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(DBAPPEND());
        field_put("MICI", "NOME", "Micio " + std::to_string(i));
        DBSKIP(0);
        // Read while the table is still open, as after a kill.
        const auto f = read_file(dir() / "MICI.DBF");
        EXPECT_EQ(le32(f, 4), static_cast<std::uint32_t>(i));
        EXPECT_EQ(header_trusting_names(dir() / "MICI.DBF").back(), "Micio " + std::to_string(i));
    }
    DBCLOSEAREA();
}

TEST_F(Replace, HeaderCountingTooFewIsPutRightAtTheClose) {
    make_cats({{"Argo", 0}, {"Birba", 0}});
    auto f = read_file(dir() / "MICI.DBF");
    f[4] = 1;  // as a stop between a record and its count leaves it
    write_file(dir() / "MICI.DBF", f);
    ScriptedHandler h;
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_EQ(LASTREC(), 2);
    DBCLOSEAREA();
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(le32(read_file(dir() / "MICI.DBF"), 4), 2u);
}

}  // namespace
}  // namespace table_test
