// SPDX-License-Identifier: MIT
// The version stamp: the program's version text, kept in the one-record table
// "VERSI.ONE" beside the running executable together with the executable's
// file date and time. The version's letter advances whenever that date or
// time differs from the one kept at the previous start.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/date/date.h"

namespace versione {

// The version table's file name; matched without regard to letter case.
inline constexpr const char* kTableName = "VERSI.ONE";
// The caption of every message of the version stamp.
inline constexpr const char* kCaption = "FUNC Versione()";
// The version a new (or blanked) table starts with.
inline constexpr const char* kFirstVersion = " 1.00a";
// What the call returns when it refuses its arguments.
inline constexpr const char* kError = "Errore";

// Returns " v" followed by the version, trimmed (« v1.00a»), or "Errore" after
// a stop box when the executable does not exist or a given version is not of
// the form "NN.NNx". The executable's file date and time drive the advance;
// the table lives in the directory of the running executable. A version given
// (not absent, not blank) replaces the stored one and nothing advances.
std::string VERSIONE(const std::string& executable,
                     const std::optional<std::string>& version = std::nullopt);

// VERSIONE with the table's directory given: table_dir is a directory path,
// with or without its trailing separator; empty means the current directory.
std::string versione_in(const std::string& executable, const std::optional<std::string>& version,
                        const std::string& table_dir);

// A file's date and time as the version table keeps them: the local calendar
// date and "hh:mm:ss" (24-hour clock, fractions of a second dropped).
struct FileStamp {
    date::Date day = date::kEmpty;
    std::string time;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a file written at the UTC moment `written`, seen with the
// offset from UTC `utc_offset` (local = UTC + offset).
FileStamp stamp_at(std::chrono::sys_seconds written, std::chrono::seconds utc_offset);

// The offset from UTC of the local time zone in force at this moment. A file's
// stamp uses it, not the offset in force when the file was written, so a
// switch between summer and winter time moves the stamp of an unchanged file.
std::chrono::seconds utc_offset_now();

// The file stamp of an existing file; nullopt when its time cannot be read.
std::optional<FileStamp> file_stamp(const std::string& path);

}  // namespace versione
