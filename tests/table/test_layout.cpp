// SPDX-License-Identifier: MIT
// The files the engine writes, byte for byte: the dBase III table at each
// moment its header is written, and the NTX header and key tree.
#include <algorithm>
#include <cstring>

#include "ntx_reader.h"
#include "support.h"

namespace table_test {
namespace {

using namespace table;

// Adds nothing to the shared engine fixture; its tests compare whole files against the bytes built
// by the helpers below.
class Layout : public EngineTest {};

// The 98 header bytes of the cat table with `count` records, last written
// on `y`/`m`/`d`.
std::vector<std::uint8_t> cat_header(std::uint32_t count, int y, int m, int d) {
    // The header is 98 bytes: 32 bytes of table header, two 32-byte field descriptors, then the
    // 0x0D and 0x00 pair at 96 and 97. Every byte not set below stays zero, including the reserved
    // bytes 12 to 31.
    std::vector<std::uint8_t> h(98, 0);
    h[0] = 0x03;
    // The year is kept as years since 1900, so 2026 is written as 126; month and day are written
    // as they are.
    h[1] = static_cast<std::uint8_t>(y - 1900);
    h[2] = static_cast<std::uint8_t>(m);
    h[3] = static_cast<std::uint8_t>(d);
    // The record count is a little-endian 32-bit value at bytes 4 to 7: a count of 2 gives 02 00
    // 00 00.
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    // Header length at 8 and record length at 10 are little-endian 16-bit values whose high bytes
    // stay zero. 109 = 1 deletion mark + 100 for NOME + 8 for DATA.
    h[8] = 98;
    h[10] = 109;
    // Each field descriptor holds the name from its start, the type letter at offset 11 and the
    // width at offset 16, so NOME uses 43 and 48 and DATA uses 75 and 80.
    std::memcpy(&h[32], "NOME", 4);
    h[43] = 'C';
    h[48] = 100;
    std::memcpy(&h[64], "DATA", 4);
    h[75] = 'D';
    h[80] = 8;
    h[96] = 0x0D;
    h[97] = 0x00;
    return h;
}

std::vector<std::uint8_t> record(const std::string& name, const std::string& date8,
                                 char mark = ' ') {
    // A record is the deletion mark followed by the space-padded fields: NOME in bytes 1 to 100
    // and DATA in bytes 101 to 108 as YYYYMMDD text. A blank date is eight spaces.
    std::vector<std::uint8_t> r(109, ' ');
    r[0] = static_cast<std::uint8_t>(mark);
    std::copy(name.begin(), name.end(), r.begin() + 1);
    std::copy(date8.begin(), date8.end(), r.begin() + 101);
    return r;
}

std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    // Concatenates the parts in the order given, so an expected file reads as header, then
    // records, then the 0x1A end mark.
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(Layout, EmptyCatTableIsItsHeaderAndTheEndMark) {
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    // With no records the file is only the 98-byte header, stamped 2026-12-15 and with a count of
    // 0, followed by the single end mark.
    EXPECT_EQ(read_file("MICI.DBF"), join({cat_header(0, 2026, 12, 15), {0x1A}}));
}

TEST_F(Layout, VersionTableHeaderArithmetic) {
    ASSERT_TRUE(
        DBCREATE("VERSI.ONE", {{"VER", 'C', 6, 0}, {"DAT", 'D', 8, 0}, {"UHR", 'C', 8, 0}}));
    const auto f = read_file("VERSI.ONE");
    // 131 = the 130 header bytes + the end mark, because the table has no records.
    ASSERT_EQ(f.size(), 131u);
    EXPECT_EQ(le16(f, 8), 130u);  // 32 + 3 x 32 + 2
    EXPECT_EQ(le16(f, 10), 23u);  // 1 + 6 + 8 + 8
    // Three descriptors end at 32 + 96 = 128, and the terminator pair sits there.
    EXPECT_EQ(f[128], 0x0D);
    EXPECT_EQ(f[129], 0x00);
    EXPECT_EQ(f[130], 0x1A);
    // A name given with its own extension keeps it, and no .dbf is added to it.
    EXPECT_FALSE(fs::exists(dir() / "VERSI.ONE.dbf"));
}

TEST_F(Layout, AppendedRecordsAndHeaderAtClose) {
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    date::set_clock([] { return date::from_ymd(2027, 1, 2); });
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBAPPEND());
    field_put("MICI", "NOME", "Tom");
    field_put("MICI", "DATA", date::from_ymd(2020, 5, 7));
    ASSERT_TRUE(DBAPPEND());  // left blank: blank name, empty date
    DBCLOSEAREA();
    // Closing writes the count 2 and the clock's date 2027-01-02, not the creation date. The
    // second record is all spaces, including its eight-space date.
    EXPECT_EQ(read_file("MICI.DBF"), join({cat_header(2, 2027, 1, 2),
                                           record("Tom", "20200507"),
                                           record("", "        "),
                                           {0x1A}}));
}

TEST_F(Layout, ChangingAFieldLeavesTheHeader) {
    make_cats({{"Tom", date::from_ymd(2020, 5, 7)}});
    date::set_clock([] { return date::from_ymd(2030, 3, 3); });
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    field_put("MICI", "NOME", "Tim");
    DBCLOSEAREA();
    // Changing a field leaves the header alone: it keeps count 1 and date 2026-12-15 although the
    // clock reads 2030-03-03 at close.
    EXPECT_EQ(read_file("MICI.DBF"),
              join({cat_header(1, 2026, 12, 15), record("Tim", "20200507"), {0x1A}}));
}

TEST_F(Layout, ReservedHeaderBytesAreWrittenBackAsRead) {
    make_cats({});
    auto f = read_file("MICI.DBF");
    // Fills bytes 12 to 31 with their own offsets. After an append and close they must read back
    // unchanged, while the count at 4 becomes 1.
    for (int i = 12; i < 32; ++i) f[i] = static_cast<std::uint8_t>(i);
    write_file("MICI.DBF", f);
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBAPPEND());
    DBCLOSEAREA();
    const auto g = read_file("MICI.DBF");
    // 98 header bytes + one blank 109-byte record + the end mark.
    ASSERT_EQ(g.size(), 98u + 109u + 1u);
    for (int i = 12; i < 32; ++i) EXPECT_EQ(g[i], i) << "byte " << i;
    EXPECT_EQ(le32(g, 4), 1u);
}

TEST_F(Layout, PackRemovesMarkedRecordsAndCutsTheFile) {
    make_cats({{"A", 0}, {"B", 0}, {"C", 0}});
    date::set_clock([] { return date::from_ymd(2028, 2, 29); });
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // Record 2 (B) is marked for deletion, so after the pack C becomes record 2.
    DBGOTO(2);
    DBDELETE();
    ASSERT_TRUE(DBPACK());
    // Written at once by the pack, before the table closes.
    EXPECT_EQ(read_file("MICI.DBF"), join({cat_header(2, 2028, 2, 29),
                                           record("A", "        "),
                                           record("C", "        "),
                                           {0x1A}}));
    DBCLOSEAREA();
    // After close the size still fits two records, so the pack left no bytes behind the last
    // record.
    EXPECT_EQ(read_file("MICI.DBF").size(), 98u + 2 * 109u + 1u);
}

TEST_F(Layout, PackWithoutMarkedRecordsLeavesTheHeader) {
    make_cats({{"A", 0}});
    const auto before = read_file("MICI.DBF");
    date::set_clock([] { return date::from_ymd(2028, 2, 29); });
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // With nothing marked, the pack must not rewrite the header, so the 2028-02-29 clock never
    // reaches the file.
    ASSERT_TRUE(DBPACK());
    DBCLOSEAREA();
    EXPECT_EQ(read_file("MICI.DBF"), before);
}

TEST_F(Layout, ZapLeavesTheEmptyTable) {
    make_cats({{"A", 0}, {"B", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBZAP());
    // A zapped file matches a freshly created empty table byte for byte, and the area stays open
    // at end of file with LASTREC 0.
    EXPECT_EQ(read_file("MICI.DBF"), join({cat_header(0, 2026, 12, 15), {0x1A}}));
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(LASTREC(), 0);
}

TEST_F(Layout, DeletionMarkIsWritten) {
    make_cats({{"A", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    DBDELETE();
    EXPECT_TRUE(DELETED());
    DBCLOSEAREA();
    // Byte 98, the first byte after the header, is the deletion mark of record 1.
    EXPECT_EQ(read_file("MICI.DBF")[98], '*');
}

TEST_F(Layout, RecordCountComesFromTheFileLength) {
    make_cats({{"A", 0}, {"B", 0}});
    auto f = read_file("MICI.DBF");
    f[4] = 1;          // the header says one record
    f.pop_back();      // no end mark
    f.push_back('x');  // and a stray byte after the records
    write_file("MICI.DBF", f);
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // The file holds 98 + 2 × 109 + 1 bytes. The expected count is the 2 whole records after the
    // header, not the 1 written in the header.
    EXPECT_EQ(LASTREC(), 2);
}

// ---- NTX --------------------------------------------------------------

std::vector<std::uint8_t> expected_ntx_header(unsigned version, std::uint32_t root) {
    std::vector<std::uint8_t> h(1024, 0);
    h[0] = 6;
    // The version at 2 is little-endian 16-bit. The test expects 1 after the index is created and
    // 2 after one rebuild.
    h[2] = static_cast<std::uint8_t>(version);
    h[3] = static_cast<std::uint8_t>(version >> 8);
    // The root page offset is a little-endian 32-bit value at 4. An empty index has its root right
    // after the 1024-byte header, at offset 1024.
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<std::uint8_t>(root >> (8 * i));
    // 108 is the item size used by the page offsets below, 100 is the key width that matches NOME,
    // and 8 is how many keys fill a page.
    h[12] = 108;
    h[14] = 100;
    h[18] = 8;
    h[20] = 4;
    // The key expression text starts at 22, and the rest of the header is zero.
    std::memcpy(&h[22], "MICI->NOME", 10);
    return h;
}

TEST_F(Layout, NtxHeaderOfTheNameIndex) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    const auto f = read_file("MICI.NTX");
    ASSERT_EQ(f.size(), 2048u);  // the header and one empty root page
    const std::vector<std::uint8_t> head(f.begin(), f.begin() + 1024);
    EXPECT_EQ(head, expected_ntx_header(1, 1024));
    // The root page starts with its key count, which is zero here.
    EXPECT_EQ(le16(f, 1024), 0u);
    // The item offsets of a page: after the count and the nine offsets, one
    // item of 108 bytes each.
    for (unsigned i = 0; i <= 8; ++i) EXPECT_EQ(le16(f, 1024 + 2 + 2 * i), 20 + 108 * i) << i;
    // Past the count and nine offsets (2 + 9 × 2 = 20 bytes), the empty page is all zero.
    EXPECT_TRUE(std::all_of(f.begin() + 1024 + 20, f.end(), [](std::uint8_t b) { return b == 0; }));

    ORDLISTCLEAR();
    ASSERT_TRUE(ORDLISTADD("MICI"));
    ASSERT_TRUE(ORDLISTREBUILD());
    const auto g = read_file("MICI.NTX");
    // The rebuild rewrites the header with version 2 and keeps the root at 1024.
    EXPECT_EQ(std::vector<std::uint8_t>(g.begin(), g.begin() + 1024), expected_ntx_header(2, 1024));
}

// Names whose order by unsigned bytes differs from any collation, and
// duplicates that must follow record numbers.
std::string name_for(int i) {
    static const char* const stems[] = {"Zorro", "alba", "\xC3\x88va", "  Tom", "", "Tom", "Birba"};
    // The seven stems repeat by i % 7, and the suffix i % 11 is added unless i is a multiple of 3.
    // For example i = 12 and i = 33 both give "Tom", so those keys must come back as records 13
    // then 34.
    return std::string(stems[i % 7]) + (i % 3 == 0 ? "" : std::to_string(i % 11));
}

class TreeSizes : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(TreeSizes, KeyTreeReadsBackInKeyOrder) {
    const int n = GetParam();
    std::vector<std::pair<std::string, date::Date>> cats;
    // Every date is 0, so only the names set the order.
    for (int i = 0; i < n; ++i) cats.emplace_back(name_for(i), 0);
    make_cats(cats);
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    DBCLOSEAREA();

    // The expected order: Windows-1252 bytes, unsigned, then record number.
    std::vector<NtxEntry> want;
    for (int i = 0; i < n; ++i) {
        std::string k = name_for(i);
        // Text is stored as Windows-1252, so the two UTF-8 bytes of the leading letter become the
        // single key byte 0xC8.
        if (k.rfind("\xC3\x88", 0) == 0) k.replace(0, 2, "\xC8");
        // Keys are the NOME value padded with spaces to its width of 100.
        k.resize(100, ' ');
        want.push_back({k, static_cast<std::uint32_t>(i + 1)});
    }
    // stable_sort keeps equal keys in the order they were pushed, which is ascending record
    // number, the order duplicates must take.
    std::stable_sort(want.begin(), want.end(), [](const NtxEntry& a, const NtxEntry& b) {
        return std::lexicographical_compare(
            a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
                // Comparing as unsigned bytes puts 0xC8 after the ASCII letters; a signed char
                // would put it before them.
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });

    const NtxWalk w = walk_ntx(read_file("MICI.NTX"));
    // The walk must report no problems before its entries are compared position by position.
    EXPECT_TRUE(w.problems.empty()) << w.problems.front();
    ASSERT_EQ(w.entries.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(w.entries[i].key, want[i].key) << "position " << i;
        EXPECT_EQ(w.entries[i].recno, want[i].recno) << "position " << i;
    }
}

// Around the page capacities: 8 keys fill the root leaf, 9 split it; 80 and
// 81 fill and split two levels.
INSTANTIATE_TEST_SUITE_P(Sizes, TreeSizes, ::testing::Values(0, 1, 8, 9, 17, 80, 81, 1000, 5000));

}  // namespace
}  // namespace table_test
