// SPDX-License-Identifier: MIT
// Exclusive use across processes: while another process holds the cat
// table, an open fails quietly with the network-error flag set, and the
// steps after it raise the errors of a missing table.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace table_test {
namespace {

using namespace table;

class Lock : public EngineTest {};

// A child process that opens the cat table (and its index) and holds it
// until the parent lets it go.
class Holder {
  public:
    explicit Holder(bool with_index) {
        int ready[2];
        int go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            bool ok = DBUSEAREA(true, "", "MICI", "MICI");
            if (ok && with_index) ok = ORDLISTADD("MICI");
            const char c = ok ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            char x;
            (void)!::read(go[0], &x, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        held_ = c == 'y';
    }
    ~Holder() {
        ::close(go_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

TEST_F(Lock, SecondProcessOpenFailsQuietlyAndLaterStepsFail) {
    make_cats({{"Tom", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    DBCLOSEAREA();
    const auto before = read_file("MICI.DBF");

    Holder holder(true);
    ASSERT_TRUE(holder.held());
    set_language("IT");
    ScriptedHandler h(
        {Answer::Default, Answer::Default, Answer::Default, Answer::Retry, Answer::Default});
    EXPECT_FALSE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_TRUE(NETERR());
    EXPECT_TRUE(h.errors.empty()) << "a refused open reaches no handler";
    EXPECT_EQ(SELECT(), 1);

    // The four-step opening and the load after it, on the missing table.
    if (!table::FILE("MICI.NTX")) DBCREATEINDEX("MICI", "MICI->NOME", mici_nome);
    ORDLISTCLEAR();
    ORDLISTADD("MICI");
    ORDLISTREBUILD();
    EXPECT_TRUE(EOF_());
    with_alias("MICI", [] { DBCLOSEAREA(); });

    ASSERT_EQ(h.errors.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.errors[i].subcode, 2001);
        EXPECT_EQ(h.errors[i].description, "Workarea non in use");
        EXPECT_FALSE(h.errors[i].can_retry);
        EXPECT_TRUE(h.errors[i].can_default);
    }
    for (int i = 3; i < 5; ++i) {  // the retry met the same missing alias
        EXPECT_EQ(h.errors[i].subcode, 1002);
        EXPECT_EQ(h.errors[i].description, "Alias inesistente");
        EXPECT_TRUE(h.errors[i].can_retry);
        EXPECT_FALSE(h.errors[i].can_default);
    }
    EXPECT_EQ(read_file("MICI.DBF"), before);
}

TEST_F(Lock, SuccessfulOpenClearsTheFlag) {
    make_cats({});
    {
        Holder holder(false);
        ASSERT_TRUE(holder.held());
        EXPECT_FALSE(DBUSEAREA(true, "", "MICI", "MICI"));
        EXPECT_TRUE(NETERR());
    }
    EXPECT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_FALSE(NETERR());
}

TEST_F(Lock, HeldIndexIsAQuietFailureToo) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    DBCLOSEAREA();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Holds only the index file, as another program might.
        const int fd = ::open("MICI.NTX", O_RDWR);
        ::flock(fd, LOCK_EX);
        ::pause();
        ::_exit(0);
    }
    // Wait until the child holds the lock.
    for (int i = 0; i < 500; ++i) {
        const int fd = ::open("MICI.NTX", O_RDWR);
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (taken) break;
        ::usleep(10000);
    }
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ScriptedHandler h;
    EXPECT_FALSE(ORDLISTADD("MICI"));
    EXPECT_TRUE(NETERR());
    EXPECT_TRUE(h.errors.empty());
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(Lock, DeniedAccessIsAQuietFailure) {
    make_cats({{"Tom", 0}});
    fs::permissions("MICI.DBF", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir(), fs::perms::all);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Someone else: the file is the owner's alone.
        if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        if (::access("MICI.DBF", R_OK) == 0) ::_exit(4);  // cannot test as the owner
        int asked = 0;
        fault::set_handler([&](const Error&) {
            ++asked;
            return Answer::Default;
        });
        const bool opened = DBUSEAREA(true, "", "MICI", "MICI");
        ::_exit(!opened && NETERR() && asked == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "running as the file's owner";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace table_test
