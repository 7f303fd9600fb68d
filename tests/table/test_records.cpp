// SPDX-License-Identifier: MIT
// The record pointer, fields and the controlling order while the table is
// open: skipping, seeking, positions, and the order kept current.
#include "ntx_reader.h"
#include "support.h"

namespace table_test {
namespace {

using namespace table;

// Helpers that open the cat table under its name order and read NOME with trailing spaces trimmed.
class Records : public EngineTest {
  protected:
    // Opens the cat table with the name index as its only order.
    void open_indexed() {
        ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
        if (!table::FILE("MICI.NTX")) {
            ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
        }
        // The index is created only when the file is missing. The order list is then cleared,
        // re-added and rebuilt, so every test starts from an index built from the current records.
        ORDLISTCLEAR();
        ASSERT_TRUE(ORDLISTADD("MICI"));
        ASSERT_TRUE(ORDLISTREBUILD());
    }
    static std::string nome() {
        // Only trailing spaces are removed from the 100-byte value, so a name's leading spaces are
        // kept.
        return text_trim(std::get<std::string>(field_get("MICI", "NOME")));
    }
    static std::string text_trim(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Names from the current record to the end of the order.
    static std::vector<std::string> walk() {
        std::vector<std::string> out;
        // Collects names from the current record up to end of file and leaves the pointer at end
        // of file, so callers must position it first.
        for (; !EOF_(); DBSKIP(1)) out.push_back(nome());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(Records, SkippingInNameOrderAndBack) {
    make_cats({{"Zeus", 0}, {"Argo", 0}, {"Birba", 0}});
    open_indexed();
    // Opening under the order puts the pointer on the first key, Argo, which is record 2.
    EXPECT_EQ(RECNO(), 2);  // Argo
    EXPECT_EQ(walk(), (Names{"Argo", "Birba", "Zeus"}));
    EXPECT_TRUE(EOF_());
    // At end of file RECNO is LASTREC + 1, here 3 + 1 = 4.
    EXPECT_EQ(RECNO(), 4);
    DBSKIP(-1);
    EXPECT_EQ(nome(), "Zeus");
    // Skipping past the first key sets BOF and leaves the pointer on that key.
    DBSKIP(-5);
    EXPECT_TRUE(BOF());
    EXPECT_EQ(nome(), "Argo");
    DBGOBOTTOM();
    EXPECT_EQ(nome(), "Zeus");
    DBSKIP(1);
    DBSKIP(1);
    // A second skip from end of file keeps the pointer there.
    EXPECT_TRUE(EOF_());
    ORDSETFOCUS("");  // record order
    DBGOTOP();
    EXPECT_EQ(walk(), (Names{"Zeus", "Argo", "Birba"}));
    // Order names match regardless of case, and an unknown name is refused.
    EXPECT_TRUE(ORDSETFOCUS("mici"));
    EXPECT_FALSE(ORDSETFOCUS("ALTRO"));
}

TEST_F(Records, GotoBeyondTheLastIsEndOfFileWithBlankFields) {
    make_cats({{"Tom", date::from_ymd(2020, 1, 2)}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // Record 0, one past the last, far past and negative all land on the phantom record LASTREC +
    // 1 = 2, whose fields are blank.
    for (long r : {0L, 2L, 99L, -1L}) {
        DBGOTO(r);
        EXPECT_TRUE(EOF_()) << r;
        EXPECT_EQ(RECNO(), 2) << r;
        EXPECT_EQ(std::get<std::string>(field_get("MICI", "NOME")), std::string(100, ' '));
        EXPECT_EQ(std::get<date::Date>(field_get("MICI", "DATA")), date::kEmpty);
        field_put("MICI", "NOME", "Nessuno");  // stores nothing
    }
    DBGOTO(1);
    EXPECT_EQ(nome(), "Tom");
    DBCLOSEAREA();
    // Nothing was written for the phantom record, so the file still holds one record.
    EXPECT_EQ(fs::file_size("MICI.DBF"), 98u + 109u + 1u);
}

TEST_F(Records, OrderKeptCurrentOnAppendChangeAndPack) {
    make_cats({{"Argo", 0}, {"Birba", 0}, {"Zeus", 0}});
    open_indexed();
    ASSERT_TRUE(DBAPPEND());  // blank name: first in the order
    EXPECT_EQ(ORDKEYCOUNT(), 4);
    DBGOTOP();
    // A blank name sorts before every other name, so the top key is the new record 4.
    EXPECT_EQ(RECNO(), 4);
    field_put("MICI", "NOME", "Zorro");
    DBSKIP(-1);  // leaving it saves it and moves it to the end of the order
    EXPECT_EQ(nome(), "Zeus");
    DBSKIP(1);
    EXPECT_EQ(nome(), "Zorro");
    // Zorro is the last of the four keys.
    EXPECT_EQ(ORDKEYNO(), 4);

    DBGOTOP();
    DBDELETE();  // Argo
    ASSERT_TRUE(DBPACK());
    // The pack renumbers records 2, 3 and 4 as 1, 2 and 3, and the order follows the new numbers.
    EXPECT_EQ(walk(), (Names{"Birba", "Zeus", "Zorro"}));
    DBCLOSEAREA();

    // The file written at the pack holds the packed order.
    const NtxWalk w = walk_ntx(read_file("MICI.NTX"));
    ASSERT_TRUE(w.problems.empty());
    ASSERT_EQ(w.entries.size(), 3u);
    EXPECT_EQ(w.entries[0].key.substr(0, 5), "Birba");
    // Birba was record 2 before the pack, and Zorro was record 4.
    EXPECT_EQ(w.entries[0].recno, 1u);
    EXPECT_EQ(w.entries[2].key.substr(0, 5), "Zorro");
    EXPECT_EQ(w.entries[2].recno, 3u);
}

TEST_F(Records, ChangedKeyReachesTheFileAtClose) {
    make_cats({{"Argo", 0}, {"Birba", 0}});
    open_indexed();
    field_put("MICI", "NOME", "Zaffiro");  // Argo renamed
    DBCLOSEAREA();
    const NtxWalk w = walk_ntx(read_file("MICI.NTX"));
    ASSERT_EQ(w.entries.size(), 2u);
    // The renamed Argo now sorts last, so Birba (record 2) comes first.
    EXPECT_EQ(w.entries[0].recno, 2u);
    EXPECT_EQ(w.entries[1].key.substr(0, 7), "Zaffiro");
}

TEST_F(Records, SoftSeekByPrefix) {
    make_cats({{"Birba", 0}, {"Argo", 0}, {"Bianca", 0}, {"Zeus", 0}});
    open_indexed();
    struct Case {
        const char* prefix;
        bool soft;
        bool found;
        const char* lands;  // nullptr: end of file
    };
    // The keys in order are Argo, Bianca, Birba, Zeus. A soft miss lands on the next greater key
    // and returns false; a hard miss lands at end of file. "b" misses because lowercase bytes sort
    // after every capitalised name. The empty prefix matches the first key.
    const Case cases[] = {
        {"B", true, true, "Bianca"},   {"Bir", true, true, "Birba"}, {"Bo", true, false, "Zeus"},
        {"Bo", false, false, nullptr}, {"Zz", true, false, nullptr}, {"", true, true, "Argo"},
        {"b", true, false, nullptr},   {"A", false, true, "Argo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBSEEK(c.prefix, c.soft), c.found) << c.prefix;
        if (c.lands == nullptr) {
            EXPECT_TRUE(EOF_()) << c.prefix;
        } else {
            EXPECT_EQ(nome(), c.lands) << c.prefix;
        }
    }
}

TEST_F(Records, KeyPositionsForTheScrollBar) {
    make_cats({{"Zeus", 0}, {"Argo", 0}, {"Birba", 0}});
    open_indexed();
    EXPECT_EQ(ORDKEYCOUNT(), 3);
    // Key positions start at 1: Argo is 1, Birba 2 and Zeus 3.
    EXPECT_EQ(ORDKEYNO(), 1);
    ORDKEYGOTO(3);
    EXPECT_EQ(nome(), "Zeus");
    EXPECT_EQ(ORDKEYNO(), 3);
    ORDKEYGOTO(2);
    EXPECT_EQ(nome(), "Birba");
    DBGOTO(1);  // Zeus, found by its record number
    EXPECT_EQ(ORDKEYNO(), 3);
    // Going past the last key gives end of file, where ORDKEYNO reports 0.
    ORDKEYGOTO(4);
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(ORDKEYNO(), 0);
}

TEST_F(Records, TextsCrossAsUtf8AndAreStoredAsWindows1252) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBAPPEND());
    field_put("MICI", "NOME", "\xC3\x88va \xE2\x82\xAC");  // "Èva €"
    DBCLOSEAREA();
    const auto f = read_file("MICI.DBF");
    // NOME starts at 98 + 1 = 99. The letter È is stored as 0xC8 at 99 and the euro sign as 0x80
    // at 103, so "Èva €" fills bytes 99 to 103.
    EXPECT_EQ(f[99], 0xC8);
    EXPECT_EQ(f[103], 0x80);
    EXPECT_EQ(f[104], ' ');
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    const std::string back = std::get<std::string>(field_get("MICI", "NOME"));
    // The three-byte result = the 100 table bytes + 1 more for È + 2 more for € when turned back
    // into UTF-8.
    EXPECT_EQ(back.size(), 100u + 1 + 2);  // two letters take more bytes in UTF-8
    EXPECT_EQ(back.substr(0, 9), "\xC3\x88va \xE2\x82\xAC ");
}

TEST_F(Records, WidthsCountBytesOfTheTable) {
    ASSERT_TRUE(DBCREATE("T", {{"C", 'C', 3, 0}}));
    ASSERT_TRUE(DBUSEAREA(true, "", "T", ""));
    ASSERT_TRUE(DBAPPEND());
    field_put("T", "C", "\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2");  // àèìò: four bytes, cut to three
    // Three table bytes hold three letters, which come back as six UTF-8 bytes.
    EXPECT_EQ(std::get<std::string>(field_get("T", "C")), "\xC3\xA0\xC3\xA8\xC3\xAC");
    field_put("T", "C", "a");
    // A shorter value is padded with spaces to the width of 3.
    EXPECT_EQ(std::get<std::string>(field_get("T", "C")), "a  ");
}

TEST_F(Records, ValuesTheFieldCannotHoldRaiseAndWriteNothing) {
    make_cats({{"Tom", date::from_ymd(2020, 1, 2)}});
    const auto before = read_file("MICI.DBF");
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ScriptedHandler h;
    field_put("MICI", "NOME", "Tom \xE2\x98\x83");  // a snowman
    field_put("MICI", "NOME", date::from_ymd(2020, 1, 1));
    field_put("MICI", "DATA", std::string("01-01-20"));
    field_put("MICI", "NOME", std::string("\xFF"));  // not UTF-8
    field_put("MICI", "COLORE", std::string("nero"));
    // The first four puts (a character Windows-1252 cannot hold, a date into text, text into a
    // date, and bytes that are not UTF-8) each give subcode 1020. The unknown field COLORE gives
    // 1009.
    ASSERT_EQ(h.errors.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.errors[i].subcode, 1020);
        EXPECT_EQ(h.errors[i].description, "Data type error");
    }
    EXPECT_EQ(h.errors[4].subcode, 1009);
    EXPECT_EQ(nome(), "Tom");
    DBCLOSEAREA();
    // None of the five puts reached the file.
    EXPECT_EQ(read_file("MICI.DBF"), before);
}

TEST_F(Records, FieldBlocksReadAndWriteTheirArea) {
    make_cats({{"Tom", date::from_ymd(2020, 1, 2)}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    const FieldBlock nome_block = FIELDWBLOCK("NOME", SELECT(ALIAS()));
    // Both blocks are bound to the area selected at this point, and the lowercase "data" still
    // names the DATA field.
    const FieldBlock data_block = FIELDWBLOCK("data", SELECT(ALIAS()));
    DBSELECTAREA(5);  // the closures keep their area
    EXPECT_EQ(std::get<std::string>(nome_block(std::nullopt)).substr(0, 4), "Tom ");
    EXPECT_EQ(std::get<date::Date>(data_block(std::nullopt)), date::from_ymd(2020, 1, 2));
    // Called with a value, the block stores it and returns it; called with nullopt, it only reads.
    const Value put = nome_block(Value(std::string("Micio")));
    EXPECT_EQ(std::get<std::string>(put), "Micio");
    data_block(Value(date::kEmpty));
    DBSELECTAREA(1);
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_EQ(nome(), "Micio");
    EXPECT_EQ(std::get<date::Date>(field_get("MICI", "DATA")), date::kEmpty);
}

TEST_F(Records, ChangedRecordIsWrittenWhenThePointerLeavesIt) {
    make_cats({{"Argo", 0}, {"Birba", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    field_put("MICI", "NOME", "Aldo");
    // Argo and Aldo share their first byte, so only byte 100 shows whether the change is on disk
    // yet.
    EXPECT_EQ(read_file("MICI.DBF")[99], 'A');
    EXPECT_EQ(read_file("MICI.DBF")[100], 'r');  // not yet
    DBSKIP(1);
    EXPECT_EQ(read_file("MICI.DBF")[100], 'l');
}

TEST_F(Records, OperationsWithoutATableRaiseWorkareaNotInUse) {
    ScriptedHandler h;
    DBSKIP(1);
    DBGOTOP();
    DBGOBOTTOM();
    DBGOTO(1);
    EXPECT_FALSE(DBAPPEND());
    DBDELETE();
    EXPECT_FALSE(DBPACK());
    EXPECT_FALSE(DBZAP());
    EXPECT_FALSE(DBSEEK("A"));
    ORDKEYGOTO(1);
    EXPECT_FALSE(ORDSETFOCUS("MICI"));
    // Each of the eleven calls above raises subcode 2001.
    EXPECT_EQ(h.errors.size(), 11u);
    for (const Error& e : h.errors) EXPECT_EQ(e.subcode, 2001) << e.operation;
    // These only report.
    EXPECT_TRUE(EOF_());
    EXPECT_FALSE(DELETED());
    EXPECT_EQ(RECNO(), 0);
    EXPECT_EQ(LASTREC(), 0);
    EXPECT_EQ(ORDKEYNO(), 0);
    EXPECT_EQ(ORDKEYCOUNT(), 0);
    DBCLOSEAREA();
    // Closing with no table open raises nothing, so the count stays at 11.
    EXPECT_EQ(h.errors.size(), 11u);
}

TEST_F(Records, SharedUseRefusesRebuildPackAndZap) {
    make_cats({{"Tom", 0}});
    // The trailing true opens the table for shared use.
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI", true));
    ScriptedHandler h;
    EXPECT_FALSE(ORDLISTREBUILD());
    EXPECT_FALSE(DBPACK());
    EXPECT_FALSE(DBZAP());
    ASSERT_EQ(h.errors.size(), 3u);
    // Each refusal has subcode 1023, and the table keeps its one record.
    for (const Error& e : h.errors) EXPECT_EQ(e.subcode, 1023);
    EXPECT_EQ(LASTREC(), 1);
}

TEST_F(Records, ManyAppendsKeepTheOrderSorted) {
    make_cats({});
    open_indexed();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(DBAPPEND());
        // 7919 and 1000 share no factor, so i * 7919 % 1000 is distinct for all 300 values of i
        // and arrives in mixed order.
        field_put("MICI", "NOME", std::to_string((i * 7919) % 1000));
    }
    DBGOTOP();
    std::string previous;
    long seen = 0;
    for (; !EOF_(); DBSKIP(1), ++seen) {
        const std::string n = std::get<std::string>(field_get("MICI", "NOME"));
        // The names are ASCII digits padded to the same width, so string comparison agrees with
        // the order's unsigned byte order.
        EXPECT_LE(previous, n);
        previous = n;
    }
    EXPECT_EQ(seen, 300);
    DBCLOSEAREA();
    const NtxWalk w = walk_ntx(read_file("MICI.NTX"));
    EXPECT_TRUE(w.problems.empty());
    // The file written at close must hold all 300 keys in a tree the walk accepts.
    EXPECT_EQ(w.entries.size(), 300u);
}

}  // namespace
}  // namespace table_test
