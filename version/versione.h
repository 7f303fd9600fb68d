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

namespace version {

// The version table's file name; matched without regard to letter case.
inline constexpr const char* kNomeTabella = "VERSI.ONE";
// The caption of every message of the version stamp.
inline constexpr const char* kTitoloMessaggi = "FUNC Versione()";
// The version a new (or blanked) table starts with.
inline constexpr const char* kPrimaVersione = " 1.00a";
// What the call returns when it refuses its arguments.
inline constexpr const char* kErrore = "Errore";

// Returns " v" followed by the version, trimmed (« v1.00a»), or "Errore" after
// a stop box when the executable does not exist or a given version is not of
// the form "NN.NNx". The executable's file date and time drive the advance;
// the table lives in the directory of the running executable. A version given
// (not absent, not blank) replaces the stored one and nothing advances.
std::string VERSIONE(const std::string& eseguibile,
                     const std::optional<std::string>& versione = std::nullopt);

// VERSIONE with the table's directory given: cartella is a directory path,
// with or without its trailing separator; empty means the current directory.
std::string versione_in(const std::string& eseguibile, const std::optional<std::string>& versione,
                        const std::string& cartella);

// A file's date and time as the version table keeps them: the local calendar
// date and "hh:mm:ss" (24-hour clock, fractions of a second dropped).
struct TimbroFile {
    date::Date giorno = date::kEmpty;
    std::string ora;
    bool operator==(const TimbroFile&) const = default;
};

// The stamp of a file written at the UTC moment `scritto`, seen with the
// offset from UTC `scarto` (local = UTC + offset).
TimbroFile timbro_a(std::chrono::sys_seconds scritto, std::chrono::seconds scarto);

// The file stamp of an existing file, seen with the offset from UTC in force
// now (date::utc_offset_now), not the one in force when the file was
// written: a switch between summer and winter time moves the stamp of an
// unchanged file. nullopt when its time cannot be read.
std::optional<TimbroFile> timbro_file(const std::string& path);

}  // namespace version
