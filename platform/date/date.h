// SPDX-License-Identifier: MIT
// Calendar dates as Julian Day Numbers, the program's date format and epoch,
// and the one clock that says what day it is.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace date {

// A Julian Day Number; 0 is the empty date, earlier than every real date.
using Date = std::int32_t;
inline constexpr Date kEmpty = 0;

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

// True when year, month and day name a day of the Gregorian calendar
// (years 1 to 9999).
bool is_valid(int year, int month, int day);

// The day number of a calendar date; kEmpty when it is no calendar date.
Date from_ymd(int year, int month, int day);

// The calendar date of a day number; {0, 0, 0} for the empty date.
Ymd to_ymd(Date d);

// The year of a date; 0 for the empty date.
int year(Date d);

// --- the settings of the run -------------------------------------------
// Century display: off (the default) writes "dd-mm-yy", on "dd-mm-yyyy".
void set_century(bool on);
bool century();

// The date epoch: a two-digit year is read as the year from epoch to
// epoch + 99 that ends in those two digits. The default is 1900.
void set_epoch(int epoch);
int epoch();

// A date written in the date format; the empty date has blanks in place of
// the digits («  -  -  »).
std::string format(Date d);

// Reads a text in the date format ("dd-mm-yy" or "dd-mm-yyyy"), the year
// by the epoch when it has two digits. A text whose digits are all blank is
// the empty date; a text that is no calendar date, or not of the format,
// gives nullopt.
std::optional<Date> parse(std::string_view text);

// The eight characters of a date field in a table file: "YYYYMMDD", or eight
// blanks for the empty date.
std::string to_dbf(Date d);

// Reads eight characters of a date field; eight blanks (or a field that
// names no calendar date) read as the empty date.
Date from_dbf(std::string_view field);

// --- moments ---------------------------------------------------------------
// The day number of 1970-01-01, the day from which system time counts.
inline constexpr Date kUnixEpochDay = 2440588;

// A local date and time of one-second resolution.
struct DateTime {
    Date day = kEmpty;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateTime&) const = default;
};

// The local date and time of a moment of system time, seen with the offset
// from UTC `utc_offset` (local = UTC + offset). Moments before 1970 work too.
DateTime local_at(std::chrono::sys_seconds moment, std::chrono::seconds utc_offset);

// The time of day as "hh:mm:ss" (24-hour clock, two digits each).
std::string time_text(const DateTime& t);

// The offset from UTC of the local time zone in force at this moment, by the
// zone rule in force now (a changed TZ is seen at the next call).
std::chrono::seconds utc_offset_now();

// The system's present local date and time as "yyyy-mm-dd hh:mm:ss", for
// reports that record when they were written. Unlike today() it does not go
// through the replaceable clock: a report tells the real time.
std::string now_text();

// --- the clock -----------------------------------------------------------
// Today's local date. Every reader of "today" asks here.
Date today();

// Replaces the clock (tests); an empty function restores the system clock.
void set_clock(std::function<Date()> clock);

}  // namespace date
