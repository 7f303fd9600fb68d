// SPDX-License-Identifier: MIT
// A disk that fills up: the write that fails gives its error through the
// handler, nothing already stored is lost, and once there is room again
// the next start opens the files with no error and no stray file left.
// First through a failure injected at every write of a small session, then
// once for real on a small tmpfs where the machine lets us mount one.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <set>

#include "platform/table/file.h"
#include "support.h"

namespace table_test {
namespace {

using namespace table;

// From the n-th write, cut, sync or rename of the file layer on, every
// one fails as on a full disk, until the object goes.
class DiskFull {
  public:
    explicit DiskFull(long from) : from_(from) {
        io::set_write_fault(
            [this](const char*, const std::string&) { return ++calls_ >= from_ ? ENOSPC : 0; });
    }
    ~DiskFull() { io::set_write_fault({}); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
    long calls() const { return calls_; }

  private:
    long from_;
    long calls_ = 0;
};

void add_cat(const std::string& name, date::Date born) {
    DBAPPEND();
    field_put("MICI", "NOME", name);
    field_put("MICI", "DATA", born);
}

// The first start: the table created, opened with its index, two cats.
void first_start() {
    if (!table::FILE("MICI.DBF")) DBCREATE("MICI.DBF", cat_fields());
    open_cat_table();
    add_cat("Argo", date::from_ymd(2020, 5, 1));
    add_cat("Birba", date::from_ymd(2021, 6, 2));
    DBCLOSEALL();
}

// A later session over Argo and Birba: a cat added, Argo's date changed,
// Birba deleted and the table packed, one more cat added.
void later_session() {
    open_cat_table();
    add_cat("Cleo", date::from_ymd(2022, 7, 3));
    DBGOTOP();  // Argo
    field_put("MICI", "DATA", date::from_ymd(2019, 1, 1));
    DBSKIP(1);  // Birba
    DBDELETE();
    DBPACK();
    add_cat("Dora", date::from_ymd(2023, 8, 4));
    DBCLOSEALL();
}

long writes_of(void (*session)()) {
    DiskFull counting(LONG_MAX);
    session();
    return counting.calls();
}

class FullDisk : public EngineTest {
  protected:
    void clear_folder() {
        for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    }

    // The next start, with room on the disk again: opens with no error and
    // gives the names in order; the header's count agrees with the records.
    std::vector<std::string> next_start(const std::string& context) {
        ScriptedHandler h;
        if (!table::FILE("MICI.DBF")) DBCREATE("MICI.DBF", cat_fields());
        open_cat_table();
        const std::vector<std::string> names = names_in_order();
        const long records = LASTREC();
        DBCLOSEALL();
        for (const Error& e : h.errors) {
            ADD_FAILURE() << context << ": error " << e.subcode << " " << e.operation;
        }
        EXPECT_EQ(static_cast<long>(header_trusting_names(dir() / "MICI.DBF").size()), records)
            << context;
        EXPECT_EQ(strays(dir()), std::vector<std::string>{}) << context;
        return names;
    }
};

// The names may hold each of the allowed ones at most once and must hold
// every one of `kept`; a blank cat is an append whose name did not reach the disk.
void expect_names(const std::vector<std::string>& names, const std::set<std::string>& allowed,
                  const std::set<std::string>& kept, const std::string& context) {
    std::map<std::string, int> seen;
    for (const std::string& n : names) ++seen[n];
    for (const auto& [n, times] : seen) {
        EXPECT_TRUE(allowed.count(n) == 1 || n.empty()) << context << ": stray cat " << n;
        EXPECT_TRUE(times == 1 || n.empty()) << context << ": " << n << " " << times << " times";
    }
    for (const std::string& n : kept) EXPECT_EQ(seen[n], 1) << context << ": lost " << n;
}

TEST_F(FullDisk, AtEveryWriteOfTheFirstStart) {
    const long writes = writes_of(first_start);
    ASSERT_GT(writes, 5);
    for (long k = 1; k <= writes; ++k) {
        clear_folder();
        const std::string context = "disk full from write " + std::to_string(k);
        {
            ScriptedHandler h;
            DiskFull full(k);
            first_start();
            ASSERT_FALSE(h.errors.empty()) << context;
            const int first = h.errors.front().subcode;
            EXPECT_TRUE(first == 1004 || first == 1006 || first == 1011)
                << context << ": first error " << first;
        }
        expect_names(next_start(context), {"Argo", "Birba"}, {}, context);
    }
}

TEST_F(FullDisk, AtEveryWriteOfALaterSession) {
    first_start();
    const auto table_bytes = read_file(dir() / "MICI.DBF");
    const auto index_bytes = read_file(dir() / "MICI.NTX");
    const long writes = writes_of(later_session);
    ASSERT_GT(writes, 10);
    for (long k = 1; k <= writes; ++k) {
        clear_folder();
        write_file(dir() / "MICI.DBF", table_bytes);
        write_file(dir() / "MICI.NTX", index_bytes);
        const std::string context = "disk full from write " + std::to_string(k);
        {
            ScriptedHandler h;
            DiskFull full(k);
            later_session();
            ASSERT_FALSE(h.errors.empty()) << context;
            EXPECT_EQ(h.errors.front().subcode, 1011) << context;
        }
        expect_names(next_start(context), {"Argo", "Birba", "Cleo", "Dora"}, {"Argo"}, context);
    }
}

// ---- a real full disk -----------------------------------------------------

// A tmpfs of the given size mounted over a folder of the test's own; not
// mounted where the machine does not allow it.
class SmallDisk {
  public:
    SmallDisk(const fs::path& where, const std::string& size) : where_(where) {
        fs::create_directory(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool grow(const std::string& size) {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

TEST_F(FullDisk, RealTmpfsFillsUpAndTheNextStartOpens) {
    const fs::path disk = dir() / "disk";
    SmallDisk small(disk, "64k");
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    fs::current_path(disk);

    // The first start on a disk with no room for the table creates nothing.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    {
        ScriptedHandler h;
        EXPECT_FALSE(DBCREATE("MICI.DBF", cat_fields()));
        ASSERT_FALSE(h.errors.empty());
        EXPECT_EQ(h.errors.front().subcode, 1004);
    }
    EXPECT_FALSE(table::FILE("MICI.DBF"));
    fs::remove(disk / "filler");

    // Cats appended until the disk is full.
    ScriptedHandler h;
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    open_cat_table();
    ASSERT_TRUE(h.errors.empty());
    int stored = 0;
    while (h.errors.empty() && stored < 10000) {
        const std::string name = "Micio " + std::to_string(stored);
        if (!DBAPPEND()) break;
        field_put("MICI", "NOME", name);
        DBSKIP(0);  // saves the record
        if (h.errors.empty()) ++stored;
    }
    ASSERT_FALSE(h.errors.empty()) << "the disk never filled";
    EXPECT_EQ(h.errors.front().subcode, 1011);
    DBCLOSEALL();

    // With room again, the next start finds every cat stored.
    ASSERT_TRUE(small.grow("8m"));
    ScriptedHandler again;
    open_cat_table();
    std::vector<std::string> names = names_in_order();
    DBCLOSEALL();
    EXPECT_TRUE(again.errors.empty());
    std::set<std::string> unique(names.begin(), names.end());
    unique.erase("");
    EXPECT_EQ(unique.size(), names.size() - static_cast<std::size_t>(std::count(
                                                names.begin(), names.end(), std::string())));
    for (int i = 0; i < stored; ++i) {
        EXPECT_EQ(unique.count("Micio " + std::to_string(i)), 1u) << "lost Micio " << i;
    }
    fs::current_path(dir());
}

}  // namespace
}  // namespace table_test
