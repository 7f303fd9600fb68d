// SPDX-License-Identifier: MIT
#include "platform/kit/errorlog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace kit {

namespace {

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// The logs that this run has written to, by absolute path: a fault that
// follows another must not wipe out the report of the one that caused it.
std::set<std::string>& written_this_run() {
    static std::set<std::string> paths;
    return paths;
}

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

void heading(std::ostringstream& out, const char* title) {
    out << '\n' << title << '\n' << std::string(std::strlen(title), '=') << '\n';
}

}  // namespace

std::string os_error_text(int os_code) {
    if (os_code == 0) return {};
    return std::to_string(os_code) + " (" + std::generic_category().message(os_code) + ")";
}

std::string format_error_log(const ErrorReport& report) {
    const fault::Error& e = report.error;
    std::ostringstream out;
    out << "Error report\n"
        << "Date and time: " << report.when << '\n'
        << "Program: " << report.program << '\n';

    heading(out, "Error");
    out << "   Description: " << e.description << '\n'
        << "   Subcode: " << e.subcode << '\n'
        << "   Generic code: " << e.gencode << '\n'
        << "   Operation: " << e.operation << '\n'
        << "   File: " << e.filename << '\n'
        << "   OS error: " << (e.os_code == 0 ? std::string("none") : os_error_text(e.os_code))
        << '\n'
        << "   Sharing or access refused: " << yes_no(e.sharing) << '\n'
        << "   Retry allowed: " << yes_no(e.can_retry) << '\n'
        << "   Default allowed: " << yes_no(e.can_default) << '\n';

    heading(out, "Call stack");
    if (report.call_stack.empty()) out << "   (none)\n";
    for (const std::string& name : report.call_stack) out << "   Called from: " << name << '\n';

    heading(out, "Open tables");
    if (report.areas.empty()) out << "   (none)\n";
    for (const table::AreaInfo& area : report.areas) {
        out << "   Area " << area.area << ": " << area.alias << "   File: " << area.file
            << "   Record: " << area.recno << " of " << area.lastrec << '\n';
    }
    return out.str();
}

std::string write_error_log(const std::string& path, const ErrorReport& report) {
    const std::string key = absolute_path(path);
    const bool later = written_this_run().count(key) != 0;
    errno = 0;
    std::ofstream file(path, std::ios::binary | (later ? std::ios::app : std::ios::trunc));
    if (!file) {
        const int code = errno;
        return path + ": " +
               (code != 0 ? std::generic_category().message(code) : "cannot be created");
    }
    // A blank line between the reports of one run.
    if (later) file << '\n';
    file << format_error_log(report);
    file.close();
    if (!file) return path + ": write failed";
    written_this_run().insert(key);
    return {};
}

}  // namespace kit
