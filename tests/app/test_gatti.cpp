// SPDX-License-Identifier: MIT
// The cat table and the cat list: the first start, the index created only
// when missing, the order of the names and what the list shows of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/gatti.h"
#include "platform/date/date.h"
#include "platform/fault/callstack.h"
#include "platform/fault/fault.h"
#include "platform/table/engine.h"
#include "support/workspace.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds helpers to the workspace fixture that write cat records and pull names out of a loaded
// list.
class Gatti : public felimetro_test::Workspace {
  protected:
    // Writes the cats into a new cat table, in record order; `deleted`
    // marks records (1-based) as deleted.
    void store(const std::vector<Gatto>& cats, std::vector<long> deleted = {}) {
        crea_tabella_gatti();
        ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
        for (const Gatto& g : cats) {
            ASSERT_TRUE(table::DBAPPEND());
            table::field_put("MICI", "NOME", g.nome);
            table::field_put("MICI", "DATA", g.data);
        }
        for (long r : deleted) {
            // Record numbers are 1-based, so `{1}` deletes the first cat written.
            table::DBGOTO(r);
            table::DBDELETE();
        }
        // Closes the area so that the code under test finds the table closed and has to open it
        // itself.
        table::with_alias("MICI", [] { table::DBCLOSEAREA(); });
    }

    static std::vector<std::string> names(const std::vector<Gatto>& list) {
        std::vector<std::string> out;
        for (const Gatto& g : list) out.push_back(g.nome);
        return out;
    }

    // These are references into the workspace's recorder, so each test reads the errors and stacks
    // gathered while it ran.
    std::vector<fault::Error>& errors_ = recorder_.errors;
    std::vector<std::vector<std::string>>& stacks_ = recorder_.stacks;  // at each error
};

TEST_F(Gatti, FirstStartCreatesTheEmptyTableAndTheIndex) {
    crea_tabella_gatti();
    const auto dbf = bytes_of("MICI.DBF");
    // The 99 bytes are the 98-byte header read below plus the end-of-file mark at offset 98, so
    // there are no records yet.
    ASSERT_EQ(dbf.size(), 99u);
    EXPECT_EQ(dbf[0], 0x03);
    EXPECT_EQ(dbf[1], 126);  // 2026
    EXPECT_EQ(dbf[2], 12);
    EXPECT_EQ(dbf[3], 15);
    // The little-endian record count in bytes 4 to 7 is zero.
    EXPECT_EQ(dbf[4] | dbf[5] << 8 | dbf[6] << 16 | dbf[7] << 24, 0);
    EXPECT_EQ(dbf[8] | dbf[9] << 8, 98);
    EXPECT_EQ(dbf[10] | dbf[11] << 8, 109);
    EXPECT_EQ(dbf[98], 0x1A);
    EXPECT_FALSE(table::FILE("MICI.NTX"));

    const auto list = CARICA_GATTI();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(FORMA_LISTA(list).empty());
    EXPECT_TRUE(table::FILE("MICI.NTX"));
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(table::ALIAS(), "");  // the table is closed again
    // Loading and listing leave the table byte for byte as created, so reading never rewrites it.
    EXPECT_EQ(bytes_of("MICI.DBF"), dbf);
}

TEST_F(Gatti, CreationLeavesAnExistingTable) {
    store({{"Tom", date::from_ymd(2020, 1, 1)}});
    const auto before = bytes_of("MICI.DBF");
    // The clock is moved so that a table written again would carry a different header date and
    // fail the byte comparison.
    date::set_clock([] { return date::from_ymd(2027, 6, 1); });
    crea_tabella_gatti();
    EXPECT_EQ(bytes_of("MICI.DBF"), before);
}

TEST_F(Gatti, IndexPresentAndTableMissingKeepsTheIndexFile) {
    store({{"Tom", 0}});
    CARICA_GATTI();
    // Only the table goes; the index built by the first load stays behind.
    fs::remove("MICI.DBF");
    ASSERT_TRUE(table::FILE("MICI.NTX"));

    crea_tabella_gatti();
    EXPECT_TRUE(CARICA_GATTI().empty());
    EXPECT_TRUE(errors_.empty());
    const auto ntx = bytes_of("MICI.NTX");
    // Not created again: the header's version counter went on counting
    // (1 at creation, 2 and 3 at the two rebuilds).
    ASSERT_GE(ntx.size(), 2048u);
    EXPECT_EQ(ntx[2] | ntx[3] << 8, 3);
    // The file has not grown past its 2048 bytes across the two rebuilds.
    EXPECT_EQ(fs::file_size("MICI.NTX"), 2048u);
}

TEST_F(Gatti, IndexMissingIsCreatedThenReopenedAndRebuilt) {
    store({{"Birba", 0}, {"Argo", 0}});
    ASSERT_FALSE(table::FILE("MICI.NTX"));
    // Stored as Birba, Argo, the list comes back in name order.
    EXPECT_EQ(names(CARICA_GATTI()), (std::vector<std::string>{"Argo", "Birba"}));
    const auto ntx = bytes_of("MICI.NTX");
    ASSERT_GE(ntx.size(), 1024u);
    EXPECT_EQ(ntx[2] | ntx[3] << 8, 2);  // created, then rebuilt once
    // The key expression is read as a NUL-terminated string starting at offset 22.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ntx[22])), "MICI->NOME");
}

struct OrderCase {
    const char* name;
    std::vector<Gatto> stored;
    std::vector<std::string> listed;  // names in the order of the cat list
};

class GattiOrder : public Gatti, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(GattiOrder, ListFollowsTheNameIndex) {
    store(GetParam().stored);
    const auto list = CARICA_GATTI();
    EXPECT_EQ(names(list), GetParam().listed);
    EXPECT_EQ(FORMA_LISTA(list), GetParam().listed);
    for (const auto& n : FORMA_LISTA(list)) {
        // Each shown name must end in a non-blank, so the padding of the name field is trimmed
        // away.
        EXPECT_TRUE(n.empty() || n.back() != ' ') << "«" << n << "»";
    }
}

// Order is by raw bytes: a blank name comes first, "!" comes before letters, upper case before
// lower case, and the two-byte UTF-8 "È" after both; leading blanks count for the order but are
// cut from the shown name.
const OrderCase kOrderCases[] = {
    {"BlankNameFirst", {{"Argo", 0}, {"", 0}, {"!Bang", 0}}, {"", "!Bang", "Argo"}},
    {"LeadingBlanksSortByTheirBlanksButAreTrimmed",
     {{"Alba", 0}, {"  Tom", 0}, {"Tom", 0}},
     {"Tom", "Alba", "Tom"}},
    {"UpperCaseThenLowerCaseThenAccents",
     {{"alba", 0}, {"Zorro", 0}, {"\xC3\x88va", 0}},
     {"Zorro", "alba", "\xC3\x88va"}},
    {"TabsAndLineBreaksTrimmedInFront", {{"\t\r\nMia", 0}}, {"Mia"}},
};

// The case name becomes the test's suffix, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, GattiOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gatti, DuplicateNamesComeInRecordOrder) {
    const date::Date first = date::from_ymd(2019, 4, 1);
    const date::Date second = date::from_ymd(2021, 8, 9);
    // Sorted, the list is Argo, then Tom from record 1, then Tom from record 3: equal keys keep
    // record order.
    store({{"Tom", second}, {"Argo", 0}, {"Tom", first}});
    const auto list = CARICA_GATTI();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].nome, "Tom");
    EXPECT_EQ(list[1].data, second);  // record 1
    EXPECT_EQ(list[2].data, first);   // record 3
}

TEST_F(Gatti, BlankDateAndDeletedRecordAreLoaded) {
    // Record 1 (Birba) is marked deleted yet still loads, and its zero date reads back as the
    // empty date.
    store({{"Birba", 0}, {"Argo", date::from_ymd(2015, 2, 28)}}, {1});
    const auto list = CARICA_GATTI();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nome, "Argo");
    EXPECT_EQ(list[0].data, date::from_ymd(2015, 2, 28));
    EXPECT_EQ(list[1].nome, "Birba");
    EXPECT_EQ(list[1].data, date::kEmpty);
}

TEST_F(Gatti, MissingTableInTheOpeningRaisesTheErrorsOfAMissingTable) {
    // Italian makes the descriptions checked below come out in Italian; English is set again right
    // after the call.
    table::set_language("IT");
    EXPECT_TRUE(CARICA_GATTI().empty());
    table::set_language("EN");
    // Open error, then the index steps on an empty area, then the close
    // through the alias (which the default answer cannot pass).
    std::vector<int> subcodes;
    for (const auto& e : errors_) subcodes.push_back(e.subcode);
    // Six errors in all: the open error, four from the index steps, and the final close error.
    EXPECT_EQ(subcodes, (std::vector<int>{1001, 2001, 2001, 2001, 2001, 1002}));
    EXPECT_EQ(errors_.front().description, "Errore in apertura");
    EXPECT_EQ(errors_.back().description, "Alias inesistente");
    // Every call stack starts at CARICA_GATTI, so each error was raised inside that call.
    for (const auto& stack : stacks_) {
        ASSERT_FALSE(stack.empty());
        EXPECT_EQ(stack.front(), "CARICA_GATTI");
    }
}

}  // namespace
}  // namespace app
