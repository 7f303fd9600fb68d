// SPDX-License-Identifier: MIT
// Faults of the version table go to the error handler, described in English
// (the Italian texts are chosen later in the start-up), from inside VERSIONE.
#include "version_fixture.h"

namespace versione_test {
namespace {

const auto kBuilt = utc(2026, 3, 10, 14, 25, 36);

void expect_english(const std::vector<table::Error>& errors) {
    for (const table::Error& e : errors) {
        EXPECT_TRUE(e.description == "Create error" || e.description == "Open error" ||
                    e.description == "Corruption detected" ||
                    e.description == "Workarea not in use" ||
                    e.description == "Alias does not exist")
            << e.operation << ": " << e.description;
    }
}

TEST_F(VersionTest, DamagedTableReachesTheHandlerAndStaysAsItWas) {
    ASSERT_EQ(table::language(), "EN");
    {
        std::ofstream out(table_file, std::ios::binary);
        out << "this is no table";
    }
    const std::string before = bytes_of(table_file);
    set_written(kBuilt);

    start();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].operation, "DBUSEAREA");
    EXPECT_EQ(errors[0].subcode, 1012);
    EXPECT_EQ(errors[0].description, "Corruption detected");
    EXPECT_NE(errors[0].filename.find("VERSI.ONE"), std::string::npos);
    ASSERT_FALSE(stacks[0].empty());
    EXPECT_EQ(stacks[0].front(), "VERSIONE");
    expect_english(errors);
    EXPECT_EQ(bytes_of(table_file), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VersionTest, TableThatCannotBeCreatedReachesTheHandler) {
    set_written(kBuilt);
    const std::string nowhere = dir + "no/such/dir/";

    BoxCatcher catcher;
    versione::versione_in(exe, std::nullopt, nowhere);
    EXPECT_TRUE(table::open_areas().empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].operation, "DBCREATE");
    EXPECT_EQ(errors[0].subcode, 1004);
    EXPECT_EQ(errors[0].description, "Create error");
    EXPECT_EQ(stacks[0].front(), "VERSIONE");
    expect_english(errors);
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
}  // namespace versione_test
