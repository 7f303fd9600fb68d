// SPDX-License-Identifier: MIT
// The error handler's report: what it writes to "Error.log" before the error
// dialog comes up, so the report is there whatever the user then chooses.
#pragma once

#include <string>
#include <vector>

#include "platform/fault/fault.h"
#include "platform/table/engine.h"

namespace kit {

struct ErrorReport {
    fault::Error error;
    std::string when;                     // date and time, "2026-12-15 03:42:05"
    std::string program;                  // the running executable's path
    std::vector<std::string> call_stack;  // procedure names, innermost first
    std::vector<table::AreaInfo> areas;   // the open tables
};

// The report as the log holds it (UTF-8, one item a line).
std::string format_error_log(const ErrorReport& report);

// Writes the report to the file. The first report of this run to a file
// replaces whatever an earlier run left there; each later one of the same run
// is appended after it, so the log keeps the whole cascade of one run. A file
// is known by its absolute path. Only a regular file is written: a symbolic
// link (even one to a regular file), a FIFO, a directory, a socket or a device
// at that name is left as it is and counts as a log that could not be written;
// a hard link to a regular file is a regular file. The open never waits for a
// FIFO's reader. Returns an empty text on success, else why the file could not
// be written.
std::string write_error_log(const std::string& path, const ErrorReport& report);

// "2 (No such file or directory)"; empty for 0.
std::string os_error_text(int os_code);

}  // namespace kit
