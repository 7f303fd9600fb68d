// SPDX-License-Identifier: MIT
// A process killed at any moment of a write: a child does the work and is
// stopped with SIGKILL at moments spread over the time the work takes; the
// next opening must then work with no error, hold every cat once, and show
// a header-trusting reader every append that had completed. The same kills
// run where files are written whole by rename, and where they are written in
// place: a table and index with a second hard link, and a folder that the
// user (nobody) may write in but not list.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "ntx_reader.h"
#include "support.h"

namespace table_test {
namespace {

using namespace table;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 12;  // moments per kind of work, spread evenly

enum class Setup { Renamed, HardLinked, UnlistedFolder };

const char* name_of(Setup s) {
    switch (s) {
        case Setup::Renamed:
            return "Renamed";
        case Setup::HardLinked:
            return "HardLinked";
        case Setup::UnlistedFolder:
            return "UnlistedFolder";
    }
    return "";
}

std::string cat_name(int i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Micio%06d", i);
    return buf;
}

// A table of n cats, named in the reverse of their record order so that
// the index differs from the record order.
void make_table(int n) {
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    for (int i = 0; i < n; ++i) {
        DBAPPEND();
        field_put("MICI", "NOME", cat_name(n - 1 - i));
    }
    DBCLOSEAREA();
}

// How a child is run: as nobody or not, and whether the time counts from
// its first point (what went before it is preparation) or from its start.
struct ChildRun {
    bool as_nobody = false;
    bool from_first_point = false;
};

// Runs the work in a child, which writes one byte to the pipe each time it
// reaches a point worth counting; kills it after the delay (without one,
// waits for its end) and returns how many points it had reached. *started
// gets the moment from which the delay counted.
int run_child(const std::function<void(int progress_fd)>& work,
              std::optional<Clock::duration> delay, ChildRun run, Clock::time_point* started) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (run.as_nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        fault::set_handler([](const Error&) {
            ::_exit(3);  // no error is expected in the child
            return Answer::Default;
        });
        work(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    int reached = 0;
    char first = 0;
    if (run.from_first_point && ::read(fds[0], &first, 1) == 1) ++reached;
    *started = Clock::now();
    if (delay) {
        std::this_thread::sleep_for(*delay);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the child failed before it was killed";
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) reached += static_cast<int>(n);
    ::close(fds[0]);
    return reached;
}

void mark(int fd) { (void)!::write(fd, "x", 1); }

class Kills : public EngineTest, public ::testing::WithParamInterface<Setup> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (GetParam() == Setup::UnlistedFolder && ::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to run the work as nobody";
        }
        links_ = dir().string() + "-links";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(links_, ignored);
        EngineTest::TearDown();
    }

    bool in_place() const { return GetParam() != Setup::Renamed; }

    // Copies of the prepared files, restored before each kill.
    void keep_files() {
        table_ = read_file(dir() / "MICI.DBF");
        index_ = fs::exists(dir() / "MICI.NTX") ? read_file(dir() / "MICI.NTX")
                                                : std::vector<std::uint8_t>{};
    }
    void restore_files() {
        for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
        fs::remove_all(links_);
        write_file(dir() / "MICI.DBF", table_);
        if (!index_.empty()) write_file(dir() / "MICI.NTX", index_);
        switch (GetParam()) {
            case Setup::Renamed:
                break;
            case Setup::HardLinked:
                fs::create_directories(links_);
                for (const auto& e : fs::directory_iterator(dir())) {
                    fs::create_hard_link(e.path(), links_ / e.path().filename());
                }
                break;
            case Setup::UnlistedFolder:
                for (const auto& e : fs::directory_iterator(dir())) {
                    fs::permissions(e.path(), fs::perms(0666));
                }
                fs::permissions(dir(), fs::perms(0333));
                break;
        }
    }

    // How long the work takes, measured in a child that runs to its end.
    Clock::duration duration_of(const std::function<void(int)>& work, ChildRun run) {
        restore_files();
        Clock::time_point start;
        run_child(work, std::nullopt, run, &start);
        return Clock::now() - start;
    }

    // The next opening after a kill: no error, and the names in order.
    std::vector<std::string> reopen(const std::string& context) {
        ScriptedHandler h;
        open_cat_table();
        std::vector<std::string> names = names_in_order();
        DBCLOSEALL();
        for (const Error& e : h.errors) {
            ADD_FAILURE() << context << ": error " << e.subcode << " in " << e.operation;
        }
        EXPECT_EQ(strays(dir()), std::vector<std::string>{}) << context;
        const NtxWalk w = walk_ntx(read_file(dir() / "MICI.NTX"));
        EXPECT_TRUE(w.problems.empty()) << context << ": " << w.problems.front();
        EXPECT_EQ(w.entries.size(), names.size()) << context;
        return names;
    }

    // Kills the work at kKills moments spread over its duration, checking
    // the files after each.
    void kill_during(const std::function<void(int)>& work,
                     const std::function<void(const std::vector<std::string>&, int reached,
                                              const std::string& context)>& check,
                     bool from_first_point = false) {
        const ChildRun run{GetParam() == Setup::UnlistedFolder, from_first_point};
        const auto whole = duration_of(work, run);
        for (int i = 0; i < kKills; ++i) {
            restore_files();
            const auto delay = whole * i / kKills;
            const std::string context =
                std::string(name_of(GetParam())) + ", killed after " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) +
                " us of " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
            // A kill can come before the child wrote anything; what counts is
            // that every moment leaves files that open.
            Clock::time_point started;
            const int reached = run_child(work, delay, run, &started);
            // In a folder that cannot be listed nothing is written beside the
            // files, since the next opening could not clear it away.
            if (GetParam() == Setup::UnlistedFolder) {
                EXPECT_EQ(strays(dir()), std::vector<std::string>{}) << context;
            }
            if (GetParam() == Setup::HardLinked) {
                for (const char* file : {"MICI.DBF", "MICI.NTX"}) {
                    if (!fs::exists(links_ / file)) continue;
                    EXPECT_TRUE(fs::equivalent(dir() / file, links_ / file)) << context << file;
                }
            }
            auto header_names = header_trusting_names(dir() / "MICI.DBF");
            std::sort(header_names.begin(), header_names.end());
            check(header_names, reached, context + " (header-trusting reader)");
            check(reopen(context), reached, context);
        }
    }

  private:
    std::vector<std::uint8_t> table_;
    std::vector<std::uint8_t> index_;
    fs::path links_;
};

// Every name of 0..n-1 once, and nothing else.
void expect_all_once(const std::vector<std::string>& names, int n, const std::string& context) {
    std::map<std::string, int> seen;
    for (const std::string& s : names) ++seen[s];
    EXPECT_EQ(static_cast<int>(names.size()), n) << context;
    for (int i = 0; i < n; ++i) {
        if (seen[cat_name(i)] != 1) {
            ADD_FAILURE() << context << ": " << cat_name(i) << " " << seen[cat_name(i)] << " times";
            return;
        }
    }
}

// A pack written in place that a kill stops: no live cat may be lost and no
// name be made up; a cat moved down but not yet cut from the end can be
// there twice, and a deleted one not yet reached still stands. Reports what
// it finds.
void report_in_place_pack(const std::vector<std::string>& names, int n,
                          const std::set<std::string>& deleted, const std::string& context) {
    std::map<std::string, int> seen;
    for (const std::string& s : names) ++seen[s];
    int twice = 0;
    int deleted_left = 0;
    for (int i = 0; i < n; ++i) {
        const std::string cat = cat_name(i);
        const int times = seen[cat];
        seen.erase(cat);
        if (deleted.count(cat) != 0) {
            deleted_left += times > 0;
            continue;
        }
        if (times == 0) ADD_FAILURE() << context << ": " << cat << " lost";
        twice += times > 1;
    }
    EXPECT_TRUE(seen.empty()) << context << ": a name no cat had, " << seen.begin()->first;
    std::printf("[ in place ] %s: %zu records, %d live cats twice, %d deleted left\n",
                context.c_str(), names.size(), twice, deleted_left);
}

TEST_P(Kills, DuringTheFirstIndexCreationOfALargeTable) {
    constexpr int n = 30000;
    make_table(n);
    keep_files();  // no index yet
    kill_during([](int) { open_cat_table(); },
                [&](const std::vector<std::string>& names, int, const std::string& context) {
                    expect_all_once(names, n, context);
                });
}

TEST_P(Kills, DuringAPack) {
    constexpr int n = 30000;
    make_table(n);
    // Every third cat marked deleted: records 1, 4, 7, ... hold the names
    // n-1, n-4, ...
    std::set<std::string> deleted;
    {
        ScriptedHandler h;
        open_cat_table();
        ORDSETFOCUS("");
        for (int r = 1; r <= n; r += 3) {
            DBGOTO(r);
            DBDELETE();
            deleted.insert(cat_name(n - r));
        }
        DBCLOSEALL();
        ASSERT_TRUE(h.errors.empty());
    }
    keep_files();
    const auto work = [](int progress) {
        open_cat_table();
        mark(progress);  // the pack begins
        DBPACK();
        DBCLOSEALL();
    };
    const auto check = [&](const std::vector<std::string>& names, int, const std::string& context) {
        if (in_place()) {
            report_in_place_pack(names, n, deleted, context);
            return;
        }
        // Either the table before the pack (deleted cats stay visible)
        // or the table after it.
        if (names.size() == static_cast<std::size_t>(n)) {
            expect_all_once(names, n, context);
            return;
        }
        std::vector<std::string> live;
        for (int i = 0; i < n; ++i) {
            if (deleted.count(cat_name(i)) == 0) live.push_back(cat_name(i));
        }
        EXPECT_EQ(names, live) << context;
    };
    // Kills spread over the whole session, then over the pack alone.
    kill_during(work, check);
    kill_during(work, check, true);
}

TEST_P(Kills, DuringAppendsAndEdits) {
    constexpr int start = 200;
    constexpr int appends = 3000;
    make_table(start);
    {
        ScriptedHandler h;
        open_cat_table();  // the index exists before the session
        DBCLOSEALL();
    }
    keep_files();
    kill_during(
        [](int progress) {
            open_cat_table();
            for (int i = start; i < start + appends; ++i) {
                DBAPPEND();
                field_put("MICI", "NOME", cat_name(i));
                DBSKIP(0);  // saves the record: the cat is stored now
                mark(progress);
                if (i % 10 == 0) {
                    // An edit of an older cat's date.
                    DBGOTO(i / 2 + 1);
                    field_put("MICI", "DATA", date::from_ymd(2020, 1 + i % 12, 1));
                    DBGOTO(LASTREC());
                }
            }
            DBCLOSEALL();
        },
        [&](const std::vector<std::string>& names, int reached, const std::string& context) {
            // Every stored cat is there once; after them at most the one
            // append that the kill cut short, still blank or with its name.
            std::map<std::string, int> seen;
            for (const std::string& s : names) ++seen[s];
            const int stored = start + reached;
            for (int i = 0; i < stored; ++i) {
                if (seen[cat_name(i)] != 1) {
                    ADD_FAILURE() << context << ": " << cat_name(i) << " " << seen[cat_name(i)]
                                  << " times";
                    return;
                }
            }
            EXPECT_LE(names.size(), static_cast<std::size_t>(stored + 1)) << context;
        });
}

INSTANTIATE_TEST_SUITE_P(Setups, Kills,
                         ::testing::Values(Setup::Renamed, Setup::HardLinked,
                                           Setup::UnlistedFolder),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace
}  // namespace table_test
