// SPDX-License-Identifier: MIT
#include "version/versione.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/fault/callstack.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/shell.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"

namespace versione {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAlias = "VERSIONE";

// VER: the version text; DAT, UHR: the executable's file date and time as
// they were at the last start.
const std::vector<table::FieldSpec> kFields = {
    {"VER", 'C', 6, 0},
    {"DAT", 'D', 8, 0},
    {"UHR", 'C', 8, 0},
};

// ---- small text helpers ---------------------------------------------------

// Characters `start` (1-based) to start + count - 1 of a byte text; what lies
// beyond the end is simply missing.
std::string substr(const std::string& s, std::size_t start, std::size_t count) {
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, count);
}

// The k-th character (1-based) of a UTF-8 text, as UTF-8; empty beyond the end.
std::string char_at(const std::string& utf8, std::size_t k) {
    const std::size_t before = text::left(utf8, k - 1).size();
    const std::size_t through = text::left(utf8, k).size();
    return utf8.substr(before, through - before);
}

bool is_digit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

bool is_lower_letter(const std::string& c) { return c.size() == 1 && c[0] >= 'a' && c[0] <= 'z'; }

// The numeric value of a text, as a whole number (the picture formatting
// rounds a fractional value half away from zero).
long long whole_value(const std::string& s) { return std::llround(text::val(s)); }

// ---- the file system ------------------------------------------------------

// The current directory, as the missing-executable message names it. There is
// no drive letter here: the whole path of the working directory stands in for
// drive and directory.
std::string current_directory_text() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

// A file exists under the path: anything but a directory.
bool file_exists(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

std::string table_path(const std::string& table_dir) {
    if (table_dir.empty()) return kTableName;
    const char last = table_dir.back();
    if (last == '/' || last == '\\') return table_dir + kTableName;
    return table_dir + "/" + kTableName;
}

// ---- the version table ----------------------------------------------------

void open_table(const std::string& path) {
    table::DBUSEAREA(true, "", path, kAlias);  // exclusive use, new work area
}

void close_table() { table::with_alias(kAlias, table::DBCLOSEAREA); }

// Record 1 of the version table as the engine reads it.
struct VersionRecord {
    table::Value ver;
    table::Value dat;
    table::Value uhr;
};

VersionRecord read_record() {
    return {table::field_get(kAlias, "VER"), table::field_get(kAlias, "DAT"),
            table::field_get(kAlias, "UHR")};
}

std::string text_of(const table::Value& value) {
    const std::string* s = std::get_if<std::string>(&value);
    return s ? *s : std::string();
}

date::Date date_of(const table::Value& value) {
    const date::Date* d = std::get_if<date::Date>(&value);
    return d ? *d : date::kEmpty;
}

// Whether a field can take a value of the type written into it. The engine
// offers no field types, but its reading shows them: a date field reads as a
// date, a character field as its text at full width (never empty), and a
// missing field, or any field of a table that did not open, as an empty text
// after the engine has raised its own error. A field of the other type is
// given the value alone: the engine refuses it with its data-type error and
// stores nothing. A table without records has no record to refuse it on, so
// there the misfit goes unreported, and still nothing is written.
bool field_fits(const char* field, const table::Value& read, const table::Value& written) {
    const bool missing = std::holds_alternative<std::string>(read) && text_of(read).empty();
    if (missing) return false;
    if (read.index() == written.index()) return true;
    table::field_put(kAlias, field, written);
    return false;
}

// Whether record 1 can take what the module writes: VER and UHR texts, DAT a
// date. The first field that cannot is reported, and nothing is written, so
// a foreign table keeps its bytes.
bool record_fits(const VersionRecord& record, const FileStamp& stamp) {
    return field_fits("VER", record.ver, std::string(kFirstVersion)) &&
           field_fits("DAT", record.dat, stamp.day) && field_fits("UHR", record.uhr, stamp.time);
}

void put_record(const std::string& version, const FileStamp& stamp) {
    table::field_put(kAlias, "VER", version);
    table::field_put(kAlias, "DAT", stamp.day);
    table::field_put(kAlias, "UHR", stamp.time);
}

// ---- the checks and the advance -------------------------------------------

std::string missing_executable_message(const std::string& executable,
                                       const std::string& current_dir) {
    return "L'eseguibile passato non esiste nella dir corrente\r\r(Eseguibile:" + executable + ")" +
           "\r" + "(Dir corrente: " + current_dir + ")";
}

// The message for a given version that is not of the form "NN.NNx"; nullopt
// when it is of that form. The checks run in this order and the first that
// fails speaks.
std::optional<std::string> malformed_version_message(const std::string& version) {
    if (text::length(version) != 6) {
        return "La lunghezza della stringa della versione deve essere di 6 caratteri in formato: "
               "NN.NNx";
    }
    for (const int position : {1, 2, 4, 5}) {
        if (!is_digit(char_at(version, position))) {
            return "Il carattere nr. " + text::transform(position, "9") +
                   " della stringa deve esprimere un numero.";
        }
    }
    if (char_at(version, 3) != ".") return "Il carattere nr. 3 della stringa deve essere un punto.";
    if (!is_lower_letter(char_at(version, 6))) {
        return "Il carattere nr. 6 della stringa deve essere una lettera minuscola.";
    }
    return std::nullopt;
}

// Splits the version into major (positions 1-2), minor (4-5) and letter (6)
// and joins them again with "." between major and minor; when the stamp has
// changed, the letter advances first, with its carries into the minor and the
// major. Works on the Windows-1252 bytes that the table holds, so a stored
// text of any form advances by character codes.
std::string advance_version(const std::string& version_utf8, bool stamp_changed) {
    const std::string version = text::from_utf8(version_utf8).value_or(version_utf8);
    std::string major = substr(version, 1, 2);
    std::string minor = substr(version, 4, 2);
    std::string letter = substr(version, 6, 1);
    bool carry = false;

    if (stamp_changed) {
        const int code = letter.empty() ? 0 : static_cast<unsigned char>(letter[0]);
        const int next = (code + 1) % 256;
        letter = std::string(1, static_cast<char>(next));
        if (next > 'z') {
            letter = "a";
            carry = true;
        }
        if (carry) {
            minor = text::transform(whole_value(minor) + 1, "999");
            carry = false;
        }
        std::replace(minor.begin(), minor.end(), ' ', '0');
        if (text::val(minor) > 99) carry = true;
        if (minor.size() > 2) minor = substr(minor, 2, 2);
        if (carry) {
            major = text::transform(whole_value(major) + 1, "999");
            carry = false;
        }
        if (!major.empty() && major[0] == '0') major[0] = ' ';
        if (major.size() > 2) major = substr(major, 2, 2);
    }
    return text::to_utf8(major + "." + minor + letter);
}

// Days and seconds since 1970-01-01 of a broken-down time, read as if UTC.
std::chrono::seconds seconds_of(const std::tm& t) {
    using namespace std::chrono;
    const sys_days day =
        year_month_day{year{t.tm_year + 1900}, month{static_cast<unsigned>(t.tm_mon + 1)},
                       std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
    return day.time_since_epoch() + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec};
}

}  // namespace

// ---- the file stamp -------------------------------------------------------

FileStamp stamp_at(std::chrono::sys_seconds written, std::chrono::seconds utc_offset) {
    using namespace std::chrono;
    const sys_seconds local = written + utc_offset;
    const sys_days day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> tod{local - day};

    FileStamp stamp;
    stamp.day =
        date::from_ymd(static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                       static_cast<int>(unsigned(ymd.day())));
    char hhmmss[16];
    std::snprintf(hhmmss, sizeof hhmmss, "%02d:%02d:%02d", static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
    stamp.time = hhmmss;
    return stamp;
}

std::chrono::seconds utc_offset_now() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local_ptr = std::localtime(&now);
    if (!local_ptr) return std::chrono::seconds{0};
    const std::tm local = *local_ptr;  // copied: gmtime reuses the buffer
    const std::tm* utc_ptr = std::gmtime(&now);
    if (!utc_ptr) return std::chrono::seconds{0};
    return seconds_of(local) - seconds_of(*utc_ptr);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto utc =
        std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
    return stamp_at(utc, utc_offset_now());
}

// ---- the version stamp ----------------------------------------------------

std::string VERSIONE(const std::string& executable, const std::optional<std::string>& version) {
    // The table goes beside the running executable. Its directory is used as
    // it stands: upper-cased it would name another directory here.
    return versione_in(executable, version,
                       kit::CFILEPATH(kit::GETMODULEFILENAME(kit::GETINSTANCE())));
}

std::string versione_in(const std::string& executable, const std::optional<std::string>& version,
                        const std::string& table_dir) {
    fault::Procedure procedure("VERSIONE");

    // 1. The current directory, for the message of step 2 only.
    const std::string current_dir = current_directory_text();

    // 2. The executable must exist.
    if (!file_exists(executable)) {
        kit::MSGSTOP(missing_executable_message(executable, current_dir), kCaption);
        return kError;
    }

    // 3. A given version must be of the form "NN.NNx". Nothing but blanks,
    //    tabs, carriage returns and line feeds counts as no version.
    const bool version_given = version.has_value() && !text::is_empty(*version);
    std::string working;
    if (version_given) {
        if (const auto message = malformed_version_message(*version)) {
            kit::MSGSTOP(*message, kCaption);
            return kError;
        }
        working = *version;
    }

    // 4. The file stamp. An executable whose time cannot be read (it vanished
    //    since step 2) is treated as a missing one.
    const std::optional<FileStamp> stamp = file_stamp(executable);
    if (!stamp) {
        kit::MSGSTOP(missing_executable_message(executable, current_dir), kCaption);
        return kError;
    }

    // 5. The table beside the running executable.
    //    Whether it exists is the engine's answer, by the name rule it opens
    //    with: the exact name is asked for first, which works in a folder
    //    that may be entered but not listed.
    const std::string path = table_path(table_dir);

    FileStamp remembered;
    bool writable = true;
    if (!table::FILE(path)) {
        // 6. Creation: one record with the version and the file stamp.
        table::DBCREATE(path, kFields);
        open_table(path);
        table::DBAPPEND();
        put_record(version_given ? working : std::string(kFirstVersion), *stamp);
        remembered = *stamp;
        close_table();
    } else {
        // 7. Reading record 1; a table without records reads as a blank
        //    version, an empty date and a blank time. A table whose fields
        //    cannot take the version and the stamp is read but never written:
        //    a write that stops half-way would leave it neither old nor new.
        open_table(path);
        table::DBGOTO(1);
        const VersionRecord record = read_record();
        writable = record_fits(record, *stamp);
        if (!version_given) working = text_of(record.ver);
        remembered.day = date_of(record.dat);
        remembered.time = text_of(record.uhr);
        close_table();
    }

    // 8. Reset of a blank version (and of the version of a table just
    //    created). The remembered stamp stays as read, so an old stamp that
    //    differs still advances the fresh version below.
    if (text::is_empty(working)) {
        if (writable) {
            open_table(path);
            table::DBZAP();
            table::DBAPPEND();
            put_record(kFirstVersion, *stamp);
            close_table();
        }
        working = kFirstVersion;
    }

    // 9. The advance, only without a given version.
    if (!version_given) working = advance_version(working, !(remembered == *stamp));

    // 10. Write-back: record 1 gets the version and the present file stamp,
    //     so a changed executable advances the letter at its first start only.
    //     A table without records has no record 1 and keeps nothing.
    if (writable) {
        open_table(path);
        table::DBGOTO(1);
        if (!table::EOF_()) put_record(working, *stamp);
        close_table();
    }

    // 11. The title's suffix.
    return " v" + text::trim(working);
}

}  // namespace versione
