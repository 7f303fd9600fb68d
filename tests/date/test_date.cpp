// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/date/date.h"

namespace {

// The settings are changed through free functions and outlive a test unless reset, so each test
// here starts with two-digit years and the 1980 epoch, and TearDown sets the epoch to 1900 and
// empties the clock before the next test runs.
class DateSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        date::set_century(false);
        date::set_epoch(1980);
    }
    void TearDown() override {
        date::set_epoch(1900);
        date::set_clock({});
    }
};

TEST(DayNumbers, KnownDays) {
    EXPECT_EQ(date::from_ymd(2026, 12, 14), 2461389);
    EXPECT_EQ(date::from_ymd(2000, 1, 1), 2451545);
    EXPECT_EQ(date::from_ymd(1858, 11, 17), 2400001);
    // A Date is a count of days, so one day after 29 February 2024 is 1 March 2024; this only
    // holds if the leap day is counted.
    EXPECT_EQ(date::from_ymd(2024, 2, 29) + 1, date::from_ymd(2024, 3, 1));
}

TEST(DayNumbers, RoundTripOverFourCenturies) {
    // Walks every day of 1900 to 2299 with ++. The range takes in 1900, 2100 and 2200, which have
    // no 29 February, and 2000, which has one. ASSERT stops at the first mismatch rather than
    // reporting thousands.
    for (date::Date d = date::from_ymd(1900, 1, 1); d < date::from_ymd(2300, 1, 1); ++d) {
        const auto ymd = date::to_ymd(d);
        ASSERT_EQ(date::from_ymd(ymd.year, ymd.month, ymd.day), d);
    }
}

TEST(DayNumbers, NoCalendarDateIsEmpty) {
    // Impossible dates are not rolled over into the next month: each one gives kEmpty.
    EXPECT_EQ(date::from_ymd(2023, 2, 29), date::kEmpty);
    EXPECT_EQ(date::from_ymd(2024, 13, 1), date::kEmpty);
    EXPECT_EQ(date::from_ymd(2024, 4, 31), date::kEmpty);
    // The empty date has year 0.
    EXPECT_EQ(date::year(date::kEmpty), 0);
}

TEST_F(DateSettings, FormatShortAndWithCentury) {
    EXPECT_EQ(date::format(date::from_ymd(2007, 3, 5)), "05-03-07");
    // The empty date keeps its separators and has the width of a filled one: 8 characters here,
    // and 10 once the century is shown.
    EXPECT_EQ(date::format(date::kEmpty), "  -  -  ");
    date::set_century(true);
    EXPECT_EQ(date::format(date::from_ymd(2007, 3, 5)), "05-03-2007");
    EXPECT_EQ(date::format(date::kEmpty), "  -  -    ");
}

TEST_F(DateSettings, ParseWithThe1980Epoch) {
    struct Case {
        const char* in;
        // With the 1980 epoch a two-digit year falls in the hundred years from 1980: "85" gives
        // 1985, while "79" gives 2079 and "07" gives 2007.
        int y, m, d;  // 0 for the empty date, -1 for invalid
    } const cases[] = {
        {"05-03-07", 2007, 3, 5},   {"05-03-85", 1985, 3, 5},  {"01-01-80", 1980, 1, 1},
        {"31-12-79", 2079, 12, 31}, {"29-02-24", 2024, 2, 29}, {"  -  -  ", 0, 0, 0},
        {"31-02-07", -1, 0, 0},     {"29-02-23", -1, 0, 0},    {"00-01-07", -1, 0, 0},
        {"5 -03-07", -1, 0, 0},     {"05-03", -1, 0, 0},       {"05/03/07", -1, 0, 0},
        {"05-  -07", -1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto got = date::parse(c.in);
        if (c.y < 0) {
            EXPECT_FALSE(got.has_value()) << c.in;
        } else {
            // ASSERT, so that *got is never read from an empty optional.
            ASSERT_TRUE(got.has_value()) << c.in;
            EXPECT_EQ(*got, c.y == 0 ? date::kEmpty : date::from_ymd(c.y, c.m, c.d)) << c.in;
        }
    }
}

// A DBF date is YYYYMMDD. A wrong length, non-digits or an impossible day all give kEmpty, not a
// failure.
TEST(DbfDates, EightDigitsOrEightBlanks) {
    EXPECT_EQ(date::to_dbf(date::from_ymd(2026, 12, 14)), "20261214");
    EXPECT_EQ(date::to_dbf(date::kEmpty), "        ");
    EXPECT_EQ(date::from_dbf("20261214"), date::from_ymd(2026, 12, 14));
    EXPECT_EQ(date::from_dbf("        "), date::kEmpty);
    EXPECT_EQ(date::from_dbf("2026121"), date::kEmpty);
    EXPECT_EQ(date::from_dbf("20230229"), date::kEmpty);
    EXPECT_EQ(date::from_dbf("abcdefgh"), date::kEmpty);
}

TEST_F(DateSettings, TheClockCanBeSet) {
    // A clock set here is what today() returns. An empty function goes back to the system date,
    // which can only be checked loosely.
    date::set_clock([] { return date::from_ymd(2026, 12, 14); });
    EXPECT_EQ(date::today(), 2461389);
    date::set_clock({});
    EXPECT_GT(date::today(), date::from_ymd(2020, 1, 1));
}

}  // namespace
