// SPDX-License-Identifier: MIT
#include "platform/kit/errorlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

// What stands at a name, for the reason a log could not be written there:
// "a symbolic link", "a FIFO", ...
std::string kind_of(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

// The kind of what stands at the path when it is not a regular file, else
// empty: an open that was refused says why in terms the user can act on
// ("a symbolic link" rather than "too many levels of symbolic links").
std::string kind_at(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kind_of(st.st_mode);
}

// Writes all of the text, through interrupted and short writes. Returns 0,
// else the system's error code.
int write_all(int fd, const std::string& text) {
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;  // no progress: do not spin
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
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
    const auto failed = [&path](int code) {
        return path + ": " + std::generic_category().message(code);
    };
    const auto not_a_file = [&path](const std::string& kind) {
        return path + ": " + kind + ", not a regular file";
    };

    // The log is a plain file in the folder and nothing else: a link there
    // could send the report over a file outside it, a FIFO would block the
    // open until a reader came, a device could do anything. So the open
    // follows no link and waits for nobody, and nothing is cut before the
    // file has been seen to be a regular one (O_TRUNC would cut first).
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (later ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int code = errno;
        const std::string kind = kind_at(path);
        return kind.empty() ? failed(code) : not_a_file(kind);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return failed(code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_a_file(kind_of(st.st_mode));
    }
    // The first report of the run replaces what an earlier run left.
    if (!later && ::ftruncate(fd, 0) != 0) {
        const int code = errno;
        ::close(fd);
        return failed(code);
    }
    // A blank line between the reports of one run.
    const int code = write_all(fd, (later ? "\n" : "") + format_error_log(report));
    // A close can be the first to hear of a write that did not reach the disk.
    const int close_code = ::close(fd) != 0 && errno != EINTR ? errno : 0;
    if (code != 0 || close_code != 0) return failed(code != 0 ? code : close_code);
    written_this_run().insert(key);
    return {};
}

}  // namespace kit
