// SPDX-License-Identifier: MIT
// Work areas, aliases, the failed open and the errors the steps after it
// meet, the languages of the descriptions, and file names.
#include "support.h"

namespace table_test {
namespace {

using namespace table;
using fault::Answer;

class Areas : public EngineTest {};

// Areas are numbered from 1 and a new one takes the lowest free number, so reopening MICI after
// its area closed refills area 1 instead of taking area 3.
TEST_F(Areas, NewAreasTakeTheLowestFreeNumber) {
    make_cats({});
    ASSERT_TRUE(DBCREATE("ALTRI", {{"X", 'C', 3, 0}}));
    // DBCREATE opens no area, so with nothing open the current area is still 1.
    EXPECT_EQ(SELECT(), 1);
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBUSEAREA(true, "", "ALTRI", ""));
    EXPECT_EQ(SELECT(), 2);
    EXPECT_EQ(ALIAS(), "ALTRI");
    // SELECT with an alias ignores case, so "mici" finds area 1; an alias that no area holds gives
    // 0.
    EXPECT_EQ(SELECT("mici"), 1);
    EXPECT_EQ(SELECT("NESSUNO"), 0);
    // with_alias makes MICI current only while the lambda runs; closing it there still leaves area
    // 2 current afterwards.
    with_alias("MICI", [] {
        EXPECT_EQ(SELECT(), 1);
        DBCLOSEAREA();
    });
    EXPECT_EQ(SELECT(), 2);  // the area current before stays current
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_EQ(SELECT(), 1);  // area 1 was free again
    // open_areas lists areas by number, so MICI, reopened last but holding area 1, comes first.
    const auto open = open_areas();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].alias, "MICI");
    EXPECT_EQ(fs::path(open[0].file).filename(), "MICI.DBF");
    EXPECT_EQ(open[1].alias, "ALTRI");
}

// Creating a table while an area is open leaves both the number and the alias of the current area
// unchanged.
TEST_F(Areas, CreationLeavesTheCurrentArea) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATE("ALTRI", {{"X", 'C', 3, 0}}));
    EXPECT_EQ(SELECT(), 1);
    EXPECT_EQ(ALIAS(), "MICI");
}

// The failed open still selects area 1 but leaves it empty. EOF_ reports end of file without an
// error, while DBCREATEINDEX, ORDLISTCLEAR, ORDLISTADD and ORDLISTREBUILD each raise one "Workarea
// not in use", which makes five errors in all.
TEST_F(Areas, FailedOpenLeavesAnEmptyCurrentAreaAndItsErrors) {
    ScriptedHandler h({Answer::Default, Answer::Default, Answer::Default, Answer::Default});
    EXPECT_FALSE(DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_EQ(SELECT(), 1);
    EXPECT_TRUE(EOF_());
    EXPECT_FALSE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    ORDLISTCLEAR();
    EXPECT_FALSE(ORDLISTADD("MICI"));
    EXPECT_FALSE(ORDLISTREBUILD());
    struct Expected {
        int subcode;
        const char* description;
        bool retry;
        bool defaults;
    };
    // Only the open error can be retried; every "Workarea not in use" offers Default alone.
    const Expected want[] = {{1001, "Open error", true, true},
                             {2001, "Workarea not in use", false, true},
                             {2001, "Workarea not in use", false, true},
                             {2001, "Workarea not in use", false, true},
                             {2001, "Workarea not in use", false, true}};
    ASSERT_EQ(h.errors.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(h.errors[i].subcode, want[i].subcode) << i;
        EXPECT_EQ(h.errors[i].description, want[i].description) << i;
        EXPECT_EQ(h.errors[i].can_retry, want[i].retry) << i;
        EXPECT_EQ(h.errors[i].can_default, want[i].defaults) << i;
    }
    EXPECT_EQ(h.errors[0].filename, "MICI.DBF");
    EXPECT_EQ(h.errors[0].operation, "DBUSEAREA");
    EXPECT_FALSE(h.errors[0].sharing);
}

// Answering Retry repeats the alias lookup, which fails again and raises a second 1002; after the
// Default answer the lambda never runs.
TEST_F(Areas, MissingAliasOffersRetryOnlyAndRetriesTheLookup) {
    ScriptedHandler h({Answer::Retry, Answer::Default});
    bool ran = false;
    with_alias("MICI", [&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EQ(h.errors.size(), 2u);
    for (const Error& e : h.errors) {
        EXPECT_EQ(e.subcode, 1002);
        EXPECT_EQ(e.description, "Alias does not exist");
        EXPECT_TRUE(e.can_retry);
        EXPECT_FALSE(e.can_default);
    }
}

// On the first attempt the handler meets 1001, creates MICI.DBF and asks for a retry, so the
// second attempt finds the table and DBUSEAREA returns true.
TEST_F(Areas, RetryOfAFailedOpenRepeatsIt) {
    // The handler creates the missing table, then asks for a retry.
    fault::set_handler([](const Error& e) {
        if (e.subcode == 1001) DBCREATE("MICI.DBF", cat_fields());
        return Answer::Retry;
    });
    EXPECT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // The handler is removed before the checks, so any error they raise is not answered with
    // Retry.
    fault::set_handler({});
    EXPECT_EQ(ALIAS(), "MICI");
}

// After set_language("IT") the open error, ORDLISTCLEAR on the empty area and the missing alias
// each report their Italian text, and language() still reports IT.
TEST_F(Areas, ItalianDescriptionsOnceSelected) {
    set_language("IT");
    ScriptedHandler h;
    DBUSEAREA(true, "", "MICI", "MICI");
    ORDLISTCLEAR();
    with_alias("MICI", [] {});
    ASSERT_EQ(h.errors.size(), 3u);
    EXPECT_EQ(h.errors[0].description, "Errore in apertura");
    EXPECT_EQ(h.errors[1].description, "Workarea non in use");
    EXPECT_EQ(h.errors[2].description, "Alias inesistente");
    EXPECT_EQ(language(), "IT");
}

// A second DBUSEAREA under an alias that an open area already holds fails and raises exactly one
// error.
TEST_F(Areas, AliasTakenByAnotherArea) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ScriptedHandler h;
    EXPECT_FALSE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].description, "Alias already in use");
}

// The handler closes every table on the first error and then answers Default. The record appended
// just before it must therefore already be on disk when the test reads the file.
TEST_F(Areas, HandlerThatQuitsClosesEverythingWithNothingLost) {
    make_cats({});
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBAPPEND());
    field_put("MICI", "NOME", "Tom");
    // The error dialog's quit closes every table before the program ends.
    fault::set_handler([](const Error&) {
        DBCLOSEALL();
        return Answer::Default;
    });
    with_alias("NESSUNO", [] {});
    fault::set_handler({});
    EXPECT_EQ(ALIAS(), "");
    const auto f = read_file("MICI.DBF");
    // The file is the 98-byte header, one 109-byte record and one more byte; the count at offset 4
    // is 1, and offset 99 falls inside that record, where "Tom" begins.
    ASSERT_EQ(f.size(), 98u + 109u + 1u);
    EXPECT_EQ(le32(f, 4), 1u);
    EXPECT_EQ(f[99], 'T');
}

// The 700-record table is cut to 600 records underneath the open area, so DBGOTO(700) raises 1010
// and leaves the area at EOF. The later field_put therefore has no record to write, and closing
// does not grow the file back.
TEST_F(Areas, RecordThatCannotBeReadIsNeverWrittenBlank) {
    make_cats(std::vector<std::pair<std::string, date::Date>>(700, {"Argo", 0}));
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    // Another program, ignoring the lock, cuts the file after record 600.
    fs::resize_file("MICI.DBF", 98 + 600 * 109);
    ScriptedHandler h;
    DBGOTO(700);
    EXPECT_TRUE(EOF_());
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].subcode, 1010);
    field_put("MICI", "NOME", "Zeus");
    DBCLOSEAREA();
    EXPECT_EQ(fs::file_size("MICI.DBF"), 98u + 600u * 109u);
}

// ---- file names ---------------------------------------------------------

TEST_F(Areas, NamesMatchWithoutRegardToCase) {
    // The table is created under a lower-case name. FILE matches it without regard to case but
    // adds no extension, so "MICI" alone is not found.
    ASSERT_TRUE(DBCREATE("mici.dbf", cat_fields()));
    EXPECT_TRUE(table::FILE("MICI.DBF"));
    EXPECT_FALSE(table::FILE("MICI"));  // FILE adds no extension
    ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(DBCREATEINDEX("MICI", "MICI->NOME", mici_nome));
    EXPECT_TRUE(fs::exists(dir() / "MICI.NTX"));
    EXPECT_TRUE(table::FILE("mici.NTX"));
    ORDLISTCLEAR();
    // ORDLISTADD adds the index extension and finds MICI.NTX from the lower-case name.
    EXPECT_TRUE(ORDLISTADD("mici"));
    DBCLOSEAREA();
    // Creating again replaces the file that the name matches.
    ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields()));
    // The new table takes the name that already existed, so no upper-case MICI.DBF appears beside
    // mici.dbf.
    EXPECT_FALSE(fs::exists(dir() / "MICI.DBF"));
    EXPECT_TRUE(fs::exists(dir() / "mici.dbf"));
}

// Files whose names differ only in letter case: the existence test, the
// opening (with the extension the engine adds) and the creation all take
// the same one: the exact name, else the first case-blind match in byte order.
TEST_F(Areas, CaseTwinsAreOneFileForEveryOperation) {
    struct Case {
        const char* what;
        std::vector<std::string> present;
        std::string chosen;
    };
    // Byte order puts upper-case before lower-case letters. In the last case 'M' sorts below 'm',
    // so "Mici.dbf" comes before "mICI.dbf" and "mici.DBF" and is chosen.
    const std::vector<Case> cases = {
        {"exact name beside a lower-case twin", {"MICI.dbf", "MICI.DBF"}, "MICI.DBF"},
        {"exact name beside two twins", {"mici.dbf", "MICI.DBF", "Mici.Dbf"}, "MICI.DBF"},
        {"no exact name: first in byte order", {"mici.dbf", "MICI.dbf"}, "MICI.dbf"},
        {"no exact name, three twins", {"mici.DBF", "Mici.dbf", "mICI.dbf"}, "Mici.dbf"},
    };
    for (const Case& c : cases) {
        // The folder is emptied before each case, so no twin is left over from the previous one.
        for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
        // Each twin holds one cat named after its own file.
        for (const std::string& name : c.present) {
            // Each twin is built under the name X.DBF and renamed afterwards, so the engine's own
            // case-blind matching never picks a twin while the set is being made.
            ASSERT_TRUE(DBCREATE("X.DBF", cat_fields()));
            ASSERT_TRUE(DBUSEAREA(true, "", "X.DBF", "X"));
            DBAPPEND();
            field_put("X", "NOME", name);
            DBCLOSEAREA();
            fs::rename(dir() / "X.DBF", dir() / name);
        }
        ASSERT_TRUE(table::FILE("MICI.DBF")) << c.what;
        ASSERT_TRUE(DBUSEAREA(true, "", "MICI", "MICI")) << c.what;
        // NOME is padded to its field width, so only the prefix as long as the chosen name is
        // compared.
        EXPECT_EQ(std::get<std::string>(field_get("MICI", "NOME")).substr(0, c.chosen.size()),
                  c.chosen)
            << c.what;
        EXPECT_EQ(open_areas().at(0).file, (dir() / c.chosen).string()) << c.what;
        DBCLOSEAREA();
        // Creating replaces the chosen one and leaves the other twins.
        ASSERT_TRUE(DBCREATE("MICI.DBF", cat_fields())) << c.what;
        for (const std::string& name : c.present) {
            ASSERT_TRUE(DBUSEAREA(true, "", name, "T")) << c.what;
            // The new DBCREATE replaces only the chosen twin, which now has 0 records; every other
            // twin still holds its one record.
            EXPECT_EQ(LASTREC(), name == c.chosen ? 0 : 1) << c.what << ": " << name;
            DBCLOSEAREA();
        }
    }
}

// A name that already has an extension is kept as given ("VERSI.ONE"), while "ALTRI" gets ".DBF"
// added.
TEST_F(Areas, ExtensionsAddedOnlyToNamesWithoutOne) {
    ASSERT_TRUE(DBCREATE("VERSI.ONE", {{"VER", 'C', 6, 0}}));
    ASSERT_TRUE(DBCREATE("ALTRI", {{"X", 'C', 3, 0}}));
    EXPECT_TRUE(fs::exists(dir() / "VERSI.ONE"));
    EXPECT_TRUE(fs::exists(dir() / "ALTRI.DBF"));
    ASSERT_TRUE(DBUSEAREA(true, "", "VERSI.ONE", "VERSIONE"));
    EXPECT_EQ(ALIAS(), "VERSIONE");
}

TEST_F(Areas, ImpossibleStructuresAreRefusedAndCreateNothing) {
    const std::vector<std::vector<FieldSpec>> bad = {
        {},                                      // no field
        {{"NOMELUNGHISSIMO", 'C', 10, 0}},       // name over 10
        {{"", 'C', 10, 0}},                      // no name
        {{"A", 'C', 10, 0}, {"a", 'C', 10, 0}},  // repeated name
        {{"A", 'N', 10, 0}},                     // type never written
        {{"A", 'C', 0, 0}},                      // no width
        {{"A", 'C', 70000, 0}},                  // record too long
    };
    // Each structure that cannot exist is refused with exactly one error and leaves no X.DBF
    // behind.
    for (const auto& fields : bad) {
        ScriptedHandler h;
        EXPECT_FALSE(DBCREATE("X.DBF", fields));
        EXPECT_EQ(h.errors.size(), 1u);
        EXPECT_FALSE(fs::exists(dir() / "X.DBF"));
    }
}

}  // namespace
}  // namespace table_test
