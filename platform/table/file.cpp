// SPDX-License-Identifier: MIT
#include "platform/table/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/text/text.h"

namespace table::io {
namespace {

namespace fs = std::filesystem;

// A file name's letter case folded: ASCII by the shared rule, and beyond it
// the Latin-1 letters of UTF-8 names (the two bytes of "À".."Þ" become those
// of "à".."þ"), which names on disk may hold though no table field does.
std::string fold(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            out[i] = text::lower_ascii(out[i]);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 32);
            ++i;
        }
    }
    return out;
}

std::size_t last_separator(std::string_view name) {
    const auto pos = name.rfind('/');
    return pos == std::string_view::npos ? 0 : pos + 1;
}

bool exists_as_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}

int injected(const char* what, const std::string& path) {
    const WriteFault& fault = write_fault();
    return fault ? fault(what, path) : 0;
}

// Temporary files are named ".<target>.<16 hex digits>.tmp" beside their
// target: hidden, and never the name of a table or an index.
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempDigits = 16;

std::string folder_of(const std::string& path) {
    const std::size_t cut = last_separator(path);
    return cut == 0 ? std::string() : path.substr(0, cut);
}

// The target name that a temporary file's name was made for, or empty.
std::string_view target_of_temp(std::string_view entry) {
    const std::size_t fixed = 1 + 1 + kTempDigits + kTempSuffix.size();
    if (entry.size() <= fixed || entry.front() != '.' || !entry.ends_with(kTempSuffix)) return {};
    const std::string_view digits =
        entry.substr(entry.size() - kTempSuffix.size() - kTempDigits, kTempDigits);
    if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) return {};
    if (entry[entry.size() - kTempSuffix.size() - kTempDigits - 1] != '.') return {};
    return entry.substr(1, entry.size() - fixed);
}

// Syncs a folder, so that a rename in it lasts. Its failure is not the
// replacement's: the file has its name and its content by then.
void sync_folder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

WriteFault set_write_fault(WriteFault fault) {
    WriteFault previous = std::move(write_fault());
    write_fault() = std::move(fault);
    return previous;
}

std::string with_default_extension(std::string_view name, std::string_view ext) {
    const std::string_view base = name.substr(last_separator(name));
    if (base.empty() || base.find('.') != std::string_view::npos) return std::string(name);
    return std::string(name) + std::string(ext);
}

std::string resolve_existing(const std::string& name) {
    if (name.empty()) return {};
    if (exists_as_file(name)) return name;
    const std::size_t cut = last_separator(name);
    const std::string dir = cut == 0 ? std::string(".") : name.substr(0, cut);
    const std::string wanted = fold(std::string_view(name).substr(cut));
    std::vector<std::string> matches;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (fold(entry) == wanted) matches.push_back(entry);
    }
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    for (const auto& m : matches) {
        const std::string path = name.substr(0, cut) + m;
        if (exists_as_file(path)) return path;
    }
    return {};
}

std::string resolve_for_create(const std::string& name) {
    const std::string existing = resolve_existing(name);
    return existing.empty() ? name : existing;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

int File::open_existing(const std::string& path, bool read_only) {
    close();
    const int fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return err;
    }
    fd_ = fd;
    path_ = path;
    return 0;
}

int File::open_to_replace(const std::string& path, bool exclusive) {
    int err = open_existing(path, false);
    if (err == 0) err = lock(exclusive);
    if (err != 0) close();
    return err == ENOENT ? 0 : err;
}

int File::lock(bool exclusive) {
    if (fd_ < 0) return EBADF;
    while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

std::int64_t File::size(int* error) const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        if (error) *error = fd_ < 0 ? EBADF : errno;
        return -1;
    }
    if (error) *error = 0;
    return static_cast<std::int64_t>(st.st_size);
}

int File::read_some(std::int64_t offset, void* buffer, std::size_t n, std::size_t* got) const {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            *got = done;
            return errno;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    *got = done;
    return 0;
}

int File::read_at(std::int64_t offset, void* buffer, std::size_t n) const {
    std::size_t got = 0;
    const int err = read_some(offset, buffer, n, &got);
    if (err != 0) return err;
    return got == n ? 0 : EIO;
}

int File::write_at(std::int64_t offset, const void* buffer, std::size_t n) {
    const auto* p = static_cast<const char*>(buffer);
    if (const int fault = injected("write", path_); fault != 0) {
        // A disk that fills up midway through a write that grows the file
        // stores its first part; one that overwrites stored bytes needs no
        // room and fails only as a whole.
        struct stat st {};
        const bool grows =
            ::fstat(fd_, &st) == 0 && offset + static_cast<std::int64_t>(n) > st.st_size;
        if (grows && n > 1 && ::pwrite(fd_, p, n / 2, static_cast<off_t>(offset)) < 0) return errno;
        return fault;
    }
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(r);
    }
    return 0;
}

int File::truncate(std::int64_t length) {
    if (const int fault = injected("truncate", path_); fault != 0) return fault;
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int File::sync() {
    if (fd_ < 0) return EBADF;
    if (const int fault = injected("sync", path_); fault != 0) return fault;
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int File::close() {
    if (fd_ < 0) return 0;
    const int err = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    path_.clear();
    return err;
}

Replacement::~Replacement() { abandon(); }

int Replacement::begin(const std::string& target) {
    abandon();
    const std::size_t cut = last_separator(target);
    const std::string folder = target.substr(0, cut);
    const std::string base = target.substr(cut);
    // A replaced file keeps its permission bits; a new one gets those of
    // any new file.
    struct stat st {};
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = generator();
        std::string digits(kTempDigits, '0');
        for (char& c : digits) {
            c = kHex[bits & 0xF];
            bits >>= 4;
        }
        const std::string temp = folder + "." + base + "." + digits + std::string(kTempSuffix);
        const int fd =
            ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        file_.fd_ = fd;
        file_.path_ = temp;
        temp_ = temp;
        target_ = target;
        int err = file_.lock(true);
        if (err == 0 && replacing && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
        if (err != 0) abandon();
        return err;
    }
    return EEXIST;
}

int Replacement::commit() {
    if (temp_.empty()) return EBADF;
    int err = file_.sync();
    if (err == 0) err = injected("rename", target_);
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) {
        abandon();
        return err;
    }
    temp_.clear();
    file_.path_ = target_;
    sync_folder(folder_of(target_));
    return 0;
}

void Replacement::abandon() {
    if (temp_.empty()) return;
    ::unlink(temp_.c_str());
    file_.close();
    temp_.clear();
}

void remove_leftovers(const std::string& target) {
    const std::size_t cut = last_separator(target);
    const std::string folder = target.substr(0, cut);
    const std::string wanted = fold(std::string_view(target).substr(cut));
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const std::string_view of = target_of_temp(entry);
        if (of.empty() || fold(of) != wanted) continue;
        const std::string path = folder + entry;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only a regular file that no running replacement holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

}  // namespace table::io
