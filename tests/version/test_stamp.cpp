// SPDX-License-Identifier: MIT
// The file stamp: the executable's last write time in local time, with the
// offset from UTC in force now, as a date and "hh:mm:ss".
#include "version_fixture.h"

namespace version_test {
namespace {

TEST(FileStamp, LocalDateAndTimeByTheOffsetGiven) {
    struct Case {
        const char* what;
        std::chrono::sys_seconds written;
        std::chrono::seconds offset;
        date::Date day;
        const char* time;
    };
    const Case cases[] = {
        {"UTC", utc(2026, 3, 10, 14, 25, 36), 0s, date::from_ymd(2026, 3, 10), "14:25:36"},
        {"winter time in Rome", utc(2026, 3, 10, 14, 25, 36), 1h, date::from_ymd(2026, 3, 10),
         "15:25:36"},
        {"summer time in Rome", utc(2026, 3, 10, 14, 25, 36), 2h, date::from_ymd(2026, 3, 10),
         "16:25:36"},
        {"past midnight", utc(2026, 12, 31, 23, 30, 0), 1h, date::from_ymd(2027, 1, 1), "00:30:00"},
        {"back before midnight", utc(2026, 1, 1, 2, 0, 0), -5h, date::from_ymd(2025, 12, 31),
         "21:00:00"},
        {"half-hour zone onto a leap day", utc(2028, 2, 28, 20, 0, 1), 5h + 30min,
         date::from_ymd(2028, 2, 29), "01:30:01"},
        {"before 1970", utc(1969, 12, 31, 23, 59, 59), 0s, date::from_ymd(1969, 12, 31),
         "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const version::TimbroFile s = version::timbro_a(c.written, c.offset);
        EXPECT_EQ(s.giorno, c.day);
        EXPECT_EQ(s.ora, c.time);
    }
}

TEST_F(VersionTest, FractionsOfASecondAreDropped) {
    set_written(utc(2026, 3, 10, 14, 25, 36), 999ms);
    const auto s = version::timbro_file(exe);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->giorno, date::from_ymd(2026, 3, 10));
    EXPECT_EQ(s->ora, "14:25:36");
    EXPECT_FALSE(version::timbro_file(dir + "missing").has_value());
}

// Files written in winter and in summer are both seen with today's offset,
// not each with the offset of its own season.
TEST_F(VersionTest, StampUsesTodaysOffsetForEverySeason) {
    set_zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const auto offset = date::utc_offset_now();
    ASSERT_TRUE(offset == 1h || offset == 2h);
    const char* expected = offset == 1h ? "11:00:00" : "12:00:00";

    set_written(utc(2026, 1, 15, 10, 0, 0));
    EXPECT_EQ(version::timbro_file(exe)->ora, expected);
    set_written(utc(2026, 7, 15, 10, 0, 0));
    EXPECT_EQ(version::timbro_file(exe)->ora, expected);
}

// A switch between summer and winter time moves the stamp of an unchanged
// executable by one hour: the next start advances the letter once.
TEST_F(VersionTest, SwitchOfTheClockAdvancesOnce) {
    set_written(utc(2026, 3, 10, 14, 25, 36));
    set_zone("<+01>-1");
    ASSERT_EQ(start(), " v1.00a");
    EXPECT_EQ(stored().uhr, "15:25:36");

    set_zone("<+02>-2");
    EXPECT_EQ(start(), " v1.00b");
    EXPECT_EQ(stored().uhr, "16:25:36");
    EXPECT_EQ(start(), " v1.00b");
}

}  // namespace
}  // namespace version_test
