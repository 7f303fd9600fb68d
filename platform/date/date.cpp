// SPDX-License-Identifier: MIT
#include "platform/date/date.h"

#include <cstdio>
#include <ctime>

namespace date {
namespace {

// When true, format and parse use four-digit years.
bool g_century = false;
// The first year that a two-digit year can stand for in parse.
int g_epoch = 1900;
// When set, this takes the place of the system date in today(); it is empty by default.
std::function<Date()> g_clock;

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only called after the month is checked to lie in 1 to 12: is_valid tests the month before
    // this call, and && stops early, so kDays is never indexed outside its range.
    return (m == 2 && is_leap(y)) ? 29 : kDays[m - 1];
}

Date system_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Reads exactly n characters as a number; -1 when any is not a digit,
// -2 when all are blanks.
int read_number(std::string_view s, std::size_t pos, std::size_t n) {
    if (pos + n > s.size()) return -1;
    int value = 0;
    int blanks = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = s[i];
        if (c == ' ') {
            ++blanks;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        } else {
            return -1;
        }
    }
    // For example, "  " gives -2, "07" gives 7 and "x7" gives -1.
    if (blanks == static_cast<int>(n)) return -2;
    // A blank among the digits: "5 " is not a number of the format.
    return blanks == 0 ? value : -1;
}

}  // namespace

bool is_valid(int year, int month, int day) {
    // The range 1 to 9999 keeps every valid year within the four digits that to_dbf writes.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

Date from_ymd(int year, int month, int day) {
    if (!is_valid(year, month, day)) return kEmpty;
    // The Fliegel and Van Flandern formula for the Gregorian calendar.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    // The result is a Julian day number. For 1 January 2000, a=1, y=6799, m=10 and the sum gives
    // 2451545.
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Ymd to_ymd(Date d) {
    // Any value at or below kEmpty gives a default Ymd instead of running the inverse formula.
    if (d <= kEmpty) return {};
    const int a = d + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int e = (4 * c + 3) / 1461;
    const int f = c - 1461 * e / 4;
    const int m = (5 * f + 2) / 153;
    return {100 * b + e - 4800 + m / 10, m + 3 - 12 * (m / 10), f - (153 * m + 2) / 5 + 1};
}

int year(Date d) { return to_ymd(d).year; }

void set_century(bool on) { g_century = on; }
bool century() { return g_century; }
void set_epoch(int epoch) { g_epoch = epoch; }
int epoch() { return g_epoch; }

std::string format(Date d) {
    // The blank pattern has the same width as a formatted date.
    if (d == kEmpty) return g_century ? "  -  -    " : "  -  -  ";
    const Ymd ymd = to_ymd(d);
    char buf[16];
    if (g_century) {
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", ymd.day, ymd.month, ymd.year);
    } else {
        // With the century off, 2005 is shown as "05".
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", ymd.day, ymd.month, ymd.year % 100);
    }
    return buf;
}

std::optional<Date> parse(std::string_view text) {
    const std::size_t year_digits = g_century ? 4 : 2;
    if (text.size() != 6 + year_digits || text[2] != '-' || text[5] != '-') return std::nullopt;
    const int day = read_number(text, 0, 2);
    const int month = read_number(text, 3, 2);
    int y = read_number(text, 6, year_digits);
    // Only a date with all three fields blank, such as "  -  -  " without the century, parses to
    // kEmpty. A partly blank date is rejected.
    if (day == -2 && month == -2 && y == -2) return kEmpty;
    if (day < 0 || month < 0 || y < 0) return std::nullopt;
    // A two-digit year goes into the hundred years that starts at the epoch. With epoch 1980, "85"
    // gives 1985 and "05" gives 1905, which is before 1980 and so becomes 2005.
    if (year_digits == 2) {
        const int century_base = g_epoch - g_epoch % 100;
        y += century_base;
        if (y < g_epoch) y += 100;
    }
    // This rejects dates such as "31-02-21" or a month of 00.
    if (!is_valid(y, month, day)) return std::nullopt;
    return from_ymd(y, month, day);
}

std::string to_dbf(Date d) {
    if (d == kEmpty) return std::string(8, ' ');
    const Ymd ymd = to_ymd(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
    return buf;
}

Date from_dbf(std::string_view field) {
    // A short field, an all-blank field or a non-digit field all give kEmpty, so a bad DATA value
    // reads as no date.
    if (field.size() < 8) return kEmpty;
    const int y = read_number(field, 0, 4);
    const int m = read_number(field, 4, 2);
    const int d = read_number(field, 6, 2);
    if (y < 0 || m < 0 || d < 0) return kEmpty;
    return from_ymd(y, m, d);
}

DateTime local_at(std::chrono::sys_seconds moment, std::chrono::seconds utc_offset) {
    constexpr std::int64_t kSecondsPerDay = 86400;
    const std::int64_t local = (moment.time_since_epoch() + utc_offset).count();
    // Floor division, so that a moment before 1970 falls on the day before.
    std::int64_t days = local / kSecondsPerDay;
    // For example, local = -1 gives days 0 and seconds -1, which becomes 86399 on day -1, the last
    // second before the epoch day.
    std::int64_t seconds = local % kSecondsPerDay;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        --days;
    }
    const int of_day = static_cast<int>(seconds);
    return {static_cast<Date>(kUnixEpochDay + days), of_day / 3600, of_day / 60 % 60, of_day % 60};
}

std::string time_text(const DateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::chrono::seconds utc_offset_now() {
    const std::time_t now = std::time(nullptr);
    ::tzset();  // the reentrant conversions below do not look at TZ again
    std::tm local{};
    std::tm utc{};
    if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr) {
        return std::chrono::seconds{0};
    }
    const auto seconds_of = [](const std::tm& t) {
        const std::int64_t day = from_ymd(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        return day * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    };
    // The offset is local time minus UTC, as both are counted from the same day scale. For
    // example, local 14:00 and UTC 12:00 on the same day give +7200 seconds. If either conversion
    // fails, the offset is 0.
    return std::chrono::seconds{seconds_of(local) - seconds_of(utc)};
}

std::string now_text() {
    const std::time_t now = std::time(nullptr);
    ::tzset();
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

// A clock set through set_clock wins; otherwise the local system date is used.
Date today() { return g_clock ? g_clock() : system_today(); }

void set_clock(std::function<Date()> clock) { g_clock = std::move(clock); }

}  // namespace date
