// SPDX-License-Identifier: MIT
// Damaged tables and indexes: each gives its error, nothing crashes, and
// the file is left exactly as it was.
#include <functional>

#include "support.h"

namespace table_test {
namespace {

using namespace table;

// A cat table with two records, as bytes.
std::vector<std::uint8_t> good_table() {
    // Two records in record order, Tom with a date and Zorro with an empty date (0). The header is
    // therefore 32 fixed bytes, two 32-byte field descriptors, the terminator at 96 and a zero at
    // 97. Each record is one mark byte, 100 name bytes and 8 date bytes.
    make_cats({{"Tom", date::from_ymd(2020, 1, 2)}, {"Zorro", 0}});
    return read_file("MICI.DBF");
}

struct TableDamage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

class DamagedTable : public EngineTest, public ::testing::WithParamInterface<TableDamage> {};

// Each damage must raise exactly one corruption error, offered with both Retry and Default. It
// must leave no open table (EOF) and must not change a byte of the file.
TEST_P(DamagedTable, GivesCorruptionAndLeavesTheFile) {
    auto bytes = good_table();
    GetParam().damage(bytes);
    write_file("MICI.DBF", bytes);
    ScriptedHandler h;
    EXPECT_FALSE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].subcode, 1012);
    EXPECT_EQ(h.errors[0].description, "Corruption detected");
    EXPECT_TRUE(h.errors[0].can_retry);
    EXPECT_TRUE(h.errors[0].can_default);
    EXPECT_TRUE(EOF_());
    DBCLOSEALL();
    EXPECT_EQ(read_file("MICI.DBF"), bytes);
}

// Offsets follow the header read in support.h: the count at 4, the header length at 8, the record
// length at 10, descriptors from 32 and the terminator at 96. 20 bytes is less than the fixed
// header and 70 less than its 98-byte header, while 80 cuts the second descriptor.
const TableDamage kTableDamage[] = {
    {"Empty", [](auto& b) { b.clear(); }},
    {"ShorterThanTheFixedHeader", [](auto& b) { b.resize(20); }},
    {"ShorterThanItsHeader", [](auto& b) { b.resize(70); }},
    {"DescriptorCutShort", [](auto& b) { b.resize(80); }},
    {"WrongVersionByte", [](auto& b) { b[0] = 0x30; }},
    {"MemoVersionByte", [](auto& b) { b[0] = 0x83; }},
    {"NoFieldTerminator", [](auto& b) { b[96] = 'X'; }},
    {"HeaderLengthTooSmall", [](auto& b) { b[8] = 64; }},
    {"HeaderLengthBeyondTheFile",
     [](auto& b) {
         b[8] = 0xFF;
         b[9] = 0xFF;
     }},
    {"RecordLengthDisagrees", [](auto& b) { b[10] = 110; }},
    {"DateFieldWidthNotEight",
     [](auto& b) {
         // Byte 80 is the width of DATA in the second descriptor. Setting the record length to 110
         // (1 + 100 + 9) makes the only fault the date width of 9.
         b[80] = 9;
         b[10] = 110;
     }},
    {"UnknownFieldType", [](auto& b) { b[43] = 'Q'; }},
    {"NamelessField", [](auto& b) { b[32] = 0; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, ::testing::ValuesIn(kTableDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// What other writers leave that the engine still reads.
class ToleratedTable : public EngineTest, public ::testing::WithParamInterface<TableDamage> {};

// The engine must read these files with no error and find both records, with their first name and
// date intact.
TEST_P(ToleratedTable, OpensWithItsRecords) {
    auto bytes = good_table();
    GetParam().damage(bytes);
    write_file("MICI.DBF", bytes);
    ScriptedHandler h;
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(LASTREC(), 2);
    EXPECT_EQ(std::get<std::string>(field_get("MICI", "NOME")).substr(0, 4), "Tom ");
    EXPECT_EQ(std::get<date::Date>(field_get("MICI", "DATA")), date::from_ymd(2020, 1, 2));
}

const TableDamage kTolerated[] = {
    {"HeaderWithoutTheZeroAfterTheTerminator",
     [](auto& b) {
         // Removing the zero at 97 and setting the header length to 97 gives a header that ends
         // right at the terminator.
         b.erase(b.begin() + 97);
         b[8] = 97;
     }},
    {"BytesAfterTheNamesZero", [](auto& b) { std::fill(b.begin() + 37, b.begin() + 43, 'x'); }},
    {"NoEndMark", [](auto& b) { b.pop_back(); }},
    {"HeaderCountBelowTheFile", [](auto& b) { b[4] = 1; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToleratedTable, ::testing::ValuesIn(kTolerated),
                         [](const auto& info) { return std::string(info.param.name); });

// A header that counts more records than the file holds, as a stop between
// the count reaching the disk and its record leaves it: the records are
// those the file's length holds, a record cut short is none, and the next
// write of the table puts the header right.
struct CountPastTheEnd {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::vector<std::string> cats;  // what the table then holds, in name order
};

class CountPastTheEndTable : public EngineTest,
                             public ::testing::WithParamInterface<CountPastTheEnd> {
  protected:
    // Argo, Birba and Chicco, in that record order: 98 + 3 x 109 + 1 bytes.
    static std::vector<std::uint8_t> three_cats() {
        make_cats({{"Chicco", 0}, {"Argo", date::from_ymd(2019, 5, 1)}, {"Birba", 0}});
        return read_file("MICI.DBF");
    }
};

// The record size is 109 bytes and the header 98, plus one end-mark byte.
TEST_P(CountPastTheEndTable, OpensWithTheRecordsTheFileHolds) {
    auto bytes = three_cats();
    ASSERT_EQ(bytes.size(), 98u + 3 * 109 + 1);
    GetParam().damage(bytes);
    write_file("MICI.DBF", bytes);

    // Read-only, it opens and is left as it is.
    ScriptedHandler h;
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI", false, true));
    EXPECT_EQ(LASTREC(), static_cast<long>(GetParam().cats.size()));
    DBCLOSEAREA();
    EXPECT_EQ(read_file("MICI.DBF"), bytes);

    // The program's own opening lists the cats the file holds.
    open_cat_table();
    EXPECT_EQ(names_in_order(), GetParam().cats);
    // One record past the last that the file holds is already EOF.
    DBGOTO(static_cast<long>(GetParam().cats.size()) + 1);
    EXPECT_TRUE(EOF_());
    DBCLOSEALL();
    EXPECT_TRUE(h.errors.empty()) << h.errors.front().subcode;

    const auto after = read_file("MICI.DBF");
    const std::size_t records = GetParam().cats.size();
    // After the read-write opening closes, the header counts what the file holds, and the file
    // ends with the end mark.
    EXPECT_EQ(le32(after, 4), records);
    ASSERT_EQ(after.size(), 98 + records * 109 + 1);
    EXPECT_EQ(after.back(), 0x1A);
    // Everything from the first descriptor up to the end mark matches the damaged bytes, so only
    // the fixed header and the tail change.
    EXPECT_TRUE(std::equal(after.begin() + 32, after.end() - 1, bytes.begin() + 32));
}

// Record order is Chicco, Argo, Birba, so a file cut 54 bytes into the third record loses Birba.
// That leaves Argo and Chicco. Setting byte 7 sets the count's top byte, making the count far
// beyond the file.
const CountPastTheEnd kCountsPastTheEnd[] = {
    {"FiveOverThree", [](auto& b) { b[4] = 5; }, {"Argo", "Birba", "Chicco"}},
    {"FourOverThreeWithoutEndMark",
     [](auto& b) {
         b[4] = 4;
         b.pop_back();
     },
     {"Argo", "Birba", "Chicco"}},
    {"LastRecordCutHalfway", [](auto& b) { b.resize(98 + 2 * 109 + 54); }, {"Argo", "Chicco"}},
    {"HugeCount", [](auto& b) { b[7] = 0xFF; }, {"Argo", "Birba", "Chicco"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CountPastTheEndTable, ::testing::ValuesIn(kCountsPastTheEnd),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- indexes ------------------------------------------------------------

struct IndexDamage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

class DamagedIndex : public EngineTest, public ::testing::WithParamInterface<IndexDamage> {};

// The index is created, then taken out of the order list before its bytes are damaged, so the
// engine reads the damaged file afresh in ORDLISTADD.
TEST_P(DamagedIndex, GivesCorruptionWithoutChoiceAndLeavesTheFile) {
    make_cats({{"Tom", 0}});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    ORDLISTCLEAR();
    auto bytes = read_file("MICI.NTX");
    GetParam().damage(bytes);
    write_file("MICI.NTX", bytes);

    // A single scripted Retry would give a second error if the engine repeated after an error that
    // offers no retry.
    ScriptedHandler h({Answer::Retry});  // not offered: must not repeat
    EXPECT_FALSE(ORDLISTADD("MICI"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].subcode, 1012);
    EXPECT_EQ(h.errors[0].description, "Corruption detected");
    EXPECT_FALSE(h.errors[0].can_retry);
    EXPECT_FALSE(h.errors[0].can_default);
    // The table goes on in record order; closing writes nothing to the bag.
    EXPECT_FALSE(EOF_());
    DBCLOSEAREA();
    EXPECT_EQ(read_file("MICI.NTX"), bytes);
}

void set_expression(std::vector<std::uint8_t>& b, const std::string& e) {
    // This zeros the whole 256-byte expression area from 22 up to 278 before copying, so nothing
    // of the old expression remains after the new one.
    std::fill(b.begin() + 22, b.begin() + 278, 0);
    std::copy(e.begin(), e.end(), b.begin() + 22);
}

const IndexDamage kIndexDamage[] = {
    {"Empty", [](auto& b) { b.clear(); }},
    {"ShorterThanAPage", [](auto& b) { b.resize(600); }},
    {"OtherSignature", [](auto& b) { b[0] = 0x0F; }},
    {"ConditionSignature", [](auto& b) { b[0] = 7; }},
    {"KeyExpressionOfAnotherAlias", [](auto& b) { set_expression(b, "ALTRI->NOME"); }},
    {"KeyExpressionNotAField", [](auto& b) { set_expression(b, "UPPER(NOME)"); }},
    {"KeyExpressionEmpty", [](auto& b) { set_expression(b, ""); }},
    {"KeyLengthDisagrees",
     [](auto& b) {
         // Key length 50 at 14 with 58 at 12, the 8 bytes before each key plus 50. The two stay
         // consistent with each other but disagree with the 100-wide name field.
         b[14] = 50;
         b[12] = 58;
     }},
    {"ItemSizeDisagrees", [](auto& b) { b[12] = 100; }},
    {"MostKeysDisagree", [](auto& b) { b[18] = 9; }},
    {"UniqueFlag", [](auto& b) { b[278] = 1; }},
    {"DescendingFlag", [](auto& b) { b[280] = 1; }},
    {"Condition", [](auto& b) { b[282] = 'X'; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedIndex, ::testing::ValuesIn(kIndexDamage),
                         [](const auto& info) { return std::string(info.param.name); });

class Indexes : public EngineTest {};

// The expression is read without regard to case, with spaces around the arrow and the alias, and
// with or without the alias.
TEST_F(Indexes, PlainFieldExpressionsAreRead) {
    for (const char* e : {"NOME", "nome", "mici->nome", " MICI -> NOME "}) {
        make_cats({{"Tom", 0}});
        ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
        ASSERT_TRUE(DBCREATEINDEX("MICI", e, mici_nome));
        ORDLISTCLEAR();
        ScriptedHandler h;
        EXPECT_TRUE(ORDLISTADD("MICI")) << e;
        EXPECT_TRUE(h.errors.empty()) << e;
        DBCLOSEAREA();
    }
}

// No index was created, so MICI.NTX is missing and opening it gives an open error that offers both
// Retry and Default.
TEST_F(Indexes, MissingBagIsAnOpenError) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ScriptedHandler h;
    EXPECT_FALSE(ORDLISTADD("MICI"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].subcode, 1003);
    EXPECT_EQ(h.errors[0].description, "Open error");
    EXPECT_EQ(h.errors[0].filename, "MICI.NTX");
    EXPECT_TRUE(h.errors[0].can_retry);
    EXPECT_TRUE(h.errors[0].can_default);
}

TEST_F(Indexes, BagThatCannotBeCreatedIsACreateError) {
    make_cats({});
    fs::create_directory(dir() / "MICI.NTX");  // a directory stands in the way
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ScriptedHandler h;
    EXPECT_FALSE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].subcode, 1006);
    EXPECT_EQ(h.errors[0].description, "Create error");
}

TEST_F(Indexes, TableThatCannotBeCreatedIsACreateError) {
    fs::create_directory(dir() / "MICI.DBF");
    // Retry repeats the creation, which fails again, and Default then ends it, so two errors are
    // recorded and the second is checked.
    ScriptedHandler h({Answer::Retry, Answer::Default});
    EXPECT_FALSE(DBCREATE("MICI.DBF", cat_fields()));
    ASSERT_EQ(h.errors.size(), 2u);  // the retry repeated the creation
    EXPECT_EQ(h.errors[1].subcode, 1004);
    EXPECT_EQ(h.errors[1].description, "Create error");
    EXPECT_TRUE(h.errors[1].can_retry);
    EXPECT_TRUE(h.errors[1].can_default);
}

}  // namespace
}  // namespace table_test
