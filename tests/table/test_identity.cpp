// SPDX-License-Identifier: MIT
// A table or index written whole stays the same file to its user: a link at
// its name stays a link and its target gets the result, a hard link keeps
// both names on the one file, the owner and group stay, and where a rename
// would break that (or the folder refuses it) the content goes in place.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/table/file.h"
#include "support.h"

namespace table_test {
namespace {

using namespace table;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// What the register does on "Togli Micio" over the highlighted cat, then on
// "Nuovo Micio", with the new cat named as the in-place editor would.
void delete_first_and_add(const std::string& new_name) {
    open_cat_table();
    DBDELETE();  // the first cat in name order
    DBPACK();
    DBGOTOP();
    ORDLISTREBUILD();
    DBAPPEND();
    DBGOTOP();
    ORDLISTREBUILD();
    DBGOTO(LASTREC());
    field_put("MICI", "NOME", new_name);
    DBCLOSEALL();
}

// The cats a fresh opening lists, and whatever it raised.
std::vector<std::string> cats_now(std::vector<int>* subcodes = nullptr) {
    ScriptedHandler h;
    open_cat_table();
    std::vector<std::string> names = names_in_order();
    DBCLOSEALL();
    for (const Error& e : h.errors) {
        if (subcodes) subcodes->push_back(e.subcode);
    }
    return names;
}

struct stat stat_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// Runs the work in a child process as the user nobody, and returns the
// subcodes of the errors the work raised (answered Default), or {-1} when
// the child could not become nobody or did not end.
std::vector<int> as_nobody(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(60);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        const int out = fds[1];
        fault::set_handler([out](const Error& e) {
            const int code = e.subcode;
            (void)!::write(out, &code, sizeof code);
            return Answer::Default;
        });
        work();
        ::_exit(0);
    }
    ::close(fds[1]);
    std::vector<int> codes;
    for (int code = 0; ::read(fds[0], &code, sizeof code) == sizeof code;) codes.push_back(code);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1};
    return codes;
}

class Identity : public EngineTest {
  protected:
    // Argo, Birba and Chicco with their index, in the folder given.
    void make_register(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path here = fs::current_path();
        fs::current_path(folder);
        make_cats({{"Birba", 0}, {"Argo", 0}, {"Chicco", 0}});
        ScriptedHandler h;
        open_cat_table();
        DBCLOSEALL();
        fs::current_path(here);
        ASSERT_TRUE(h.errors.empty());
    }
};

// ---- links ----------------------------------------------------------------

struct LinkCase {
    const char* name;
    bool symbolic;
    bool table_linked;
    bool index_linked;
};

class Links : public Identity, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, TheLinkAndItsTargetHoldTheResult) {
    const LinkCase& c = GetParam();
    const fs::path elsewhere = dir() / "altrove";
    make_register(elsewhere);
    for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
        const bool linked = std::string(file) == "MICI.DBF" ? c.table_linked : c.index_linked;
        if (!linked) {
            fs::copy_file(elsewhere / file, dir() / file);
        } else if (c.symbolic) {
            fs::create_symlink(fs::path("altrove") / file, dir() / file);
        } else {
            fs::create_hard_link(elsewhere / file, dir() / file);
        }
    }
    std::set<ino_t> inodes;
    for (const char* file : {"MICI.DBF", "MICI.NTX"})
        inodes.insert(stat_of(elsewhere / file).st_ino);

    ScriptedHandler h;
    delete_first_and_add("Dora");
    EXPECT_TRUE(h.errors.empty());

    for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
        const bool linked = std::string(file) == "MICI.DBF" ? c.table_linked : c.index_linked;
        if (!linked) continue;
        const struct stat here = stat_of(dir() / file);
        const struct stat there = stat_of(elsewhere / file);
        if (c.symbolic) {
            EXPECT_TRUE(S_ISLNK(here.st_mode)) << file << " is no longer a link";
            EXPECT_EQ(fs::read_symlink(dir() / file), fs::path("altrove") / file);
        } else {
            EXPECT_EQ(here.st_ino, there.st_ino) << file << " lost its second name";
            EXPECT_EQ(there.st_nlink, 2u) << file;
            EXPECT_EQ(inodes.count(there.st_ino), 1u) << file << " is another file now";
        }
    }
    // What the link's target holds is what the register made.
    const std::vector<std::string> result = {"Birba", "Chicco", "Dora"};
    EXPECT_EQ(cats_now(), result);
    if (c.table_linked) {
        fs::current_path(elsewhere);
        EXPECT_EQ(cats_now(), result);
        fs::current_path(dir());
    }
    EXPECT_EQ(strays(elsewhere), std::vector<std::string>{});
    auto here = strays(dir());
    here.erase(std::remove(here.begin(), here.end(), "altrove"), here.end());
    EXPECT_EQ(here, std::vector<std::string>{});
}

const LinkCase kLinks[] = {
    {"SymbolicTable", true, true, false}, {"SymbolicIndex", true, false, true},
    {"SymbolicBoth", true, true, true},   {"HardTable", false, true, false},
    {"HardIndex", false, false, true},    {"HardBoth", false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Links, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, ADanglingLinkIsNotFollowed) {
    fs::create_symlink("altrove/MICI.DBF", dir() / "MICI.DBF");
    ScriptedHandler h;
    EXPECT_FALSE(table::FILE("MICI.DBF"));
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_FALSE(fs::exists(dir() / "altrove"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir() / "MICI.DBF")));
    EXPECT_EQ(read_file(dir() / "MICI.DBF").size(), 99u);
}

// ---- owners, groups and folders -------------------------------------------

TEST_F(Identity, RootKeepsAnotherUsersOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
    make_register(dir());
    for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
        ASSERT_EQ(::chown(file, kNobody, kNogroup), 0);
        ASSERT_EQ(::chmod(file, 0660), 0);
    }
    ScriptedHandler h;
    delete_first_and_add("Dora");
    EXPECT_TRUE(h.errors.empty());
    for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
        const struct stat st = stat_of(file);
        EXPECT_EQ(st.st_uid, kNobody) << file;
        EXPECT_EQ(st.st_gid, kNogroup) << file;
        EXPECT_EQ(st.st_mode & 07777, 0660u) << file;
    }
    EXPECT_EQ(cats_now(), (std::vector<std::string>{"Birba", "Chicco", "Dora"}));
    EXPECT_EQ(strays(dir()), std::vector<std::string>{});
}

// Folders and files as another user (root) set them up, used by nobody: the
// files may be written, but a rename would change their owner, or the folder
// refuses the temporary file or the rename, or cannot be listed.
struct FolderCase {
    const char* name;
    mode_t folder_mode;
};

class SharedFolders : public Identity, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SharedFolders, TheUserWritesInPlaceAndKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the register as nobody";
    make_register(dir());
    for (const char* file : {"MICI.DBF", "MICI.NTX"}) ASSERT_EQ(::chmod(file, 0666), 0);
    const ino_t table_inode = stat_of("MICI.DBF").st_ino;
    const ino_t index_inode = stat_of("MICI.NTX").st_ino;
    ASSERT_EQ(::chmod(dir().c_str(), GetParam().folder_mode), 0);

    const std::vector<int> codes = as_nobody([] { delete_first_and_add("Dora"); });
    EXPECT_EQ(codes, std::vector<int>{}) << "errors raised for nobody";
    // And a later start of nobody's opens it cleanly.
    EXPECT_EQ(as_nobody([] {
                  open_cat_table();
                  DBCLOSEALL();
              }),
              std::vector<int>{});

    ASSERT_EQ(::chmod(dir().c_str(), 0700), 0);
    for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
        const struct stat st = stat_of(file);
        EXPECT_EQ(st.st_uid, 0u) << file;
        EXPECT_EQ(st.st_gid, 0u) << file;
        EXPECT_EQ(st.st_mode & 07777, 0666u) << file;
    }
    EXPECT_EQ(stat_of("MICI.DBF").st_ino, table_inode);
    EXPECT_EQ(stat_of("MICI.NTX").st_ino, index_inode);
    EXPECT_EQ(cats_now(), (std::vector<std::string>{"Birba", "Chicco", "Dora"}));
    EXPECT_EQ(strays(dir()), std::vector<std::string>{});
}

const FolderCase kFolders[] = {
    {"WritableFolder", 0777},
    {"StickySharedFolder", 01777},
    {"FolderThatRefusesCreation", 0555},
    {"FolderThatCannotBeListed", 0333},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedFolders, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, ANewIndexInAFolderThatCannotBeListedLeavesNoPartBehind) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as nobody";
    make_cats({{"Birba", 0}, {"Argo", 0}});
    ASSERT_EQ(::chmod("MICI.DBF", 0666), 0);
    ASSERT_EQ(::chmod(dir().c_str(), 0333), 0);
    EXPECT_EQ(as_nobody([] {
                  open_cat_table();
                  DBCLOSEALL();
              }),
              std::vector<int>{});
    // A full disk while the new index is written leaves no index at all.
    EXPECT_EQ(as_nobody([] {
                  ::unlink("MICI.NTX");
                  table::io::set_write_fault([](const char* what, const std::string& path) {
                      return std::string(what) == "write" && path.ends_with("MICI.NTX") ? ENOSPC
                                                                                        : 0;
                  });
                  open_cat_table();
                  DBCLOSEALL();
                  table::io::set_write_fault({});
                  ::_exit(table::FILE("MICI.NTX") ? 4 : 0);
              }),
              (std::vector<int>{1006, 1003}));
    ASSERT_EQ(::chmod(dir().c_str(), 0700), 0);
    EXPECT_EQ(strays(dir()), std::vector<std::string>{});
    EXPECT_EQ(cats_now(), (std::vector<std::string>{"Argo", "Birba"}));
}

// ---- the replacement's own choices ----------------------------------------

// A folder that refuses the temporary file, or the rename, as the file
// layer's seam makes it: the content goes in place, whole.
TEST_F(Identity, RefusedTemporaryFileOrRenameGoesInPlace) {
    for (const char* refused : {"create", "rename"}) {
        SCOPED_TRACE(refused);
        make_register(dir());
        const ino_t before = stat_of("MICI.DBF").st_ino;
        table::io::set_write_fault([refused](const char* what, const std::string&) {
            return std::string(what) == refused ? EACCES : 0;
        });
        ScriptedHandler h;
        delete_first_and_add("Dora");
        table::io::set_write_fault({});
        for (const Error& e : h.errors)
            ADD_FAILURE() << e.subcode << " " << e.operation << " " << e.os_code;
        EXPECT_EQ(stat_of("MICI.DBF").st_ino, before);
        EXPECT_EQ(cats_now(), (std::vector<std::string>{"Birba", "Chicco", "Dora"}));
        EXPECT_EQ(strays(dir()), std::vector<std::string>{});
        fs::remove("MICI.DBF");
        fs::remove("MICI.NTX");
    }
}

// Another copy's leftover cleanup that runs between a temporary file's
// creation and its lock does not take the file from under its writer.
TEST_F(Identity, CleanupBetweenCreationAndLockTakesNothingFromTheWriter) {
    make_register(dir());
    // Every other creation (the first of each replacement, not the retry it
    // then needs) meets the cleanup of another starting copy, which runs
    // with handles of its own.
    int creations = 0;
    int cleanups = 0;
    int taken = 0;
    table::io::set_write_fault([&](const char* what, const std::string& path) {
        if (std::string(what) != "create" || creations++ % 2 != 0) return 0;
        ++cleanups;
        table::io::remove_leftovers(path.find(".MICI.NTX.") != std::string::npos ? "MICI.NTX"
                                                                                 : "MICI.DBF");
        if (!fs::exists(path)) ++taken;
        return 0;
    });
    ScriptedHandler h;
    delete_first_and_add("Dora");
    table::io::set_write_fault({});
    EXPECT_GE(cleanups, 2);
    EXPECT_EQ(taken, cleanups) << "the cleanup did not get between creation and lock";
    EXPECT_TRUE(h.errors.empty()) << h.errors.front().subcode;
    EXPECT_EQ(cats_now(), (std::vector<std::string>{"Birba", "Chicco", "Dora"}));
    EXPECT_EQ(strays(dir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace table_test
