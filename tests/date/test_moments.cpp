// SPDX-License-Identifier: MIT
// Moments of system time as local dates and times, the offset from UTC in
// force now, and the present time as a report writes it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "platform/date/date.h"

namespace {

using namespace std::chrono_literals;

std::chrono::sys_seconds utc(int y, int m, int d, int hh, int mm, int ss) {
    // The number of days from kUnixEpochDay times 86400, plus the time of day. For dates before
    // 1970 it is negative, as with 1601. For example 23:30:00 adds 84600 seconds.
    const std::int64_t days = date::from_ymd(y, m, d) - date::kUnixEpochDay;
    return std::chrono::sys_seconds{std::chrono::seconds{days * 86400 + hh * 3600 + mm * 60 + ss}};
}

// Sets TZ for the length of a test and restores it afterwards.
class Zone : public ::testing::Test {
  protected:
    void SetUp() override {
        // previous_ stays empty when TZ was unset, so TearDown unsets it rather than setting it to
        // an empty string.
        if (const char* tz = ::getenv("TZ")) previous_ = tz;
    }
    // tzset makes the C library read TZ again after it has been restored.
    void TearDown() override {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Only sets the variable and does not call tzset, so the tests check that utc_offset_now picks
    // up a changed TZ on its own.
    static void set_zone(const char* rule) { ::setenv("TZ", rule, 1); }

  private:
    std::optional<std::string> previous_;
};

TEST(LocalAt, DayAndTimeByTheOffset) {
    struct Case {
        const char* what;
        std::chrono::sys_seconds moment;
        std::chrono::seconds offset;
        date::DateTime local;
    };
    // Moments before the epoch have to round down to the previous day: -1s is 23:59:59 on 31
    // December 1969, not day zero with a negative time. -86400s lands exactly on that day's
    // midnight. Across midnight, 23:30 + 1h is 00:30 on the next day and year, and 02:00 - 5h is
    // 21:00 the day before. In the half-hour zone, 20:00:01 + 5h30 is 01:30:01 on 29 February
    // 2028.
    const Case cases[] = {
        {"the epoch itself", std::chrono::sys_seconds{0s}, 0s, {date::kUnixEpochDay, 0, 0, 0}},
        {"last second before the epoch",
         std::chrono::sys_seconds{-1s},
         0s,
         {date::from_ymd(1969, 12, 31), 23, 59, 59}},
        {"a day before the epoch exactly",
         std::chrono::sys_seconds{-86400s},
         0s,
         {date::from_ymd(1969, 12, 31), 0, 0, 0}},
        {"east across midnight",
         utc(2026, 12, 31, 23, 30, 0),
         1h,
         {date::from_ymd(2027, 1, 1), 0, 30, 0}},
        {"west back across midnight",
         utc(2026, 1, 1, 2, 0, 0),
         -5h,
         {date::from_ymd(2025, 12, 31), 21, 0, 0}},
        {"half-hour zone onto a leap day",
         utc(2028, 2, 28, 20, 0, 1),
         5h + 30min,
         {date::from_ymd(2028, 2, 29), 1, 30, 1}},
        {"far past", utc(1601, 1, 1, 12, 0, 0), 0s, {date::from_ymd(1601, 1, 1), 12, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(date::local_at(c.moment, c.offset), c.local);
    }
}

TEST(TimeText, TwoDigitsEach) {
    // Only the hour, minute and second are written, each padded to two digits; the day is ignored.
    EXPECT_EQ(date::time_text({date::kEmpty, 0, 0, 0}), "00:00:00");
    EXPECT_EQ(date::time_text({date::kEmpty, 9, 5, 7}), "09:05:07");
    EXPECT_EQ(date::time_text({date::kEmpty, 23, 59, 59}), "23:59:59");
}

TEST_F(Zone, OffsetNowFollowsAChangedZone) {
    // In POSIX TZ rules the sign is reversed: "<-05>5" is five hours behind UTC, giving -5h, and
    // "-13:45" is 13h45 ahead. The angle-bracketed text is only the zone's abbreviation.
    set_zone("UTC0");
    EXPECT_EQ(date::utc_offset_now(), 0s);
    set_zone("<-05>5");
    EXPECT_EQ(date::utc_offset_now(), -5h);
    set_zone("<+0530>-5:30");
    EXPECT_EQ(date::utc_offset_now(), 5h + 30min);
    set_zone("<+1345>-13:45");
    EXPECT_EQ(date::utc_offset_now(), 13h + 45min);
}

// The report's time is the system's local time, whatever the replaceable
// clock says.
TEST_F(Zone, NowTextIsTheLocalTimeOfTheSystem) {
    // The clock is set to 2001 so that a now_text that used it would show the wrong year.
    date::set_clock([] { return date::from_ymd(2001, 1, 1); });
    set_zone("<+1345>-13:45");
    std::string text;
    std::string expected;
    // The second can change between reading system_clock and calling now_text, so the test tries
    // up to three times and stops at the first attempt where the two texts agree.
    for (int attempt = 0; attempt < 3 && (text.empty() || text != expected); ++attempt) {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        text = date::now_text();
        // 13h45 matches the zone set just above, so local_at gives what the system's local time
        // should be.
        const date::DateTime local = date::local_at(now, 13h + 45min);
        const date::Ymd ymd = date::to_ymd(local.day);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d ", ymd.year, ymd.month, ymd.day);
        expected = buf + date::time_text(local);
    }
    // Zone's TearDown restores only TZ, so the clock is emptied here.
    date::set_clock({});
    // Checks the shape YYYY-MM-DD HH:MM:SS on its own, apart from the exact value.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << text;
    EXPECT_EQ(text, expected);
}

}  // namespace
