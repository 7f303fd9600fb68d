// SPDX-License-Identifier: MIT
#include "platform/table/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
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

// Written in place, a file's first bytes go last: a table's header (and an
// index's) says what the rest holds, so until the rest is there it keeps
// saying what the old file held, at least as many records as are there.
constexpr std::size_t kHeadLast = 32;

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

// A lock without waiting: exclusive, or shared. 0 or errno (EWOULDBLOCK
// when another open file holds a conflicting one).
int lock_without_waiting(int fd, bool exclusive = true) {
    while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// A folder as the system calls take it: "" is the working folder.
const char* folder_arg(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// Syncs a folder, so that a rename in it lasts. Its failure is not the
// replacement's: the file has its name and its content by then.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder_arg(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    return lock_without_waiting(fd_, exclusive);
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

namespace {

// The file a target name stands for: the file a symbolic link leads to,
// else the name itself. A dangling link is replaced as it stands, so that
// nothing is created through it.
std::string followed(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char* real = ::realpath(target.c_str(), nullptr);
    if (real == nullptr) return target;
    std::string out(real);
    ::free(real);
    return out;
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether the folder's entries can be read, which finding a leftover needs.
bool listable(const std::string& folder) {
    const int fd = ::open(folder_arg(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// In a folder with the sticky bit, only the owner of a file or of the folder
// may rename over the file.
bool sticky_forbids_rename(const std::string& folder, uid_t file_owner) {
    struct stat dir {};
    if (::stat(folder_arg(folder), &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) {
        return false;
    }
    const uid_t me = ::geteuid();
    return me != 0 && me != file_owner && me != dir.st_uid;
}

// Whether the name still leads to the open file.
bool names_file(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Errors by which a folder or a file refuses what a rename needs; the
// content then goes in place.
bool refused(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

Replacement::~Replacement() { abandon(); }

int Replacement::begin(const std::string& target, File& current) {
    abandon();
    current_ = &current;
    started_ = true;
    target_ = followed(target);
    const std::string folder = folder_of(target_);
    const bool listed = listable(folder);
    struct stat st {};
    const bool exists = current.is_open() && ::fstat(current.fd_, &st) == 0;
    if (!exists) {
        // A new file: by rename where a leftover can be found again.
        way_ = listed || is_link(target) ? Way::Rename : Way::Create;
        return way_ == Way::Rename ? begin_rename(target_, nullptr) : 0;
    }
    const Identity old{static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid),
                       static_cast<unsigned>(st.st_mode & 07777)};
    if (st.st_nlink > 1 || !listed || sticky_forbids_rename(folder, st.st_uid)) {
        way_ = Way::InPlace;
        return 0;
    }
    way_ = Way::Rename;
    const int err = begin_rename(target_, &old);
    if (refused(err)) {
        way_ = Way::InPlace;
        return 0;
    }
    return err;
}

int Replacement::begin_rename(const std::string& real, const Identity* old) {
    const std::size_t cut = last_separator(real);
    const std::string folder = real.substr(0, cut);
    const std::string base = real.substr(cut);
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
        if (const int fault = injected("create", temp); fault != 0) {
            ::unlink(temp.c_str());
            ::close(fd);
            return fault;
        }
        // Another copy's cleanup may take the file between its creation and
        // this lock; the name is then given up for a fresh one, and the
        // cleanup removes the file.
        if (const int err = lock_without_waiting(fd); err != 0 && err != EWOULDBLOCK) {
            ::unlink(temp.c_str());
            ::close(fd);
            return err;
        } else if (err != 0 || !names_file(fd, temp)) {
            ::close(fd);
            continue;
        }
        file_.fd_ = fd;
        file_.path_ = temp;
        temp_ = temp;
        if (old != nullptr) {
            struct stat mine {};
            int err = ::fstat(fd, &mine) == 0 ? 0 : errno;
            if (err == 0 && (mine.st_uid != old->uid || mine.st_gid != old->gid) &&
                ::fchown(fd, old->uid, old->gid) != 0) {
                err = errno;
            }
            // After the owner, which may clear the set-id bits.
            if (err == 0 && ::fchmod(fd, old->mode) != 0) err = errno;
            if (err != 0) {
                abandon();
                return err;
            }
        }
        return 0;
    }
    return EEXIST;
}

int Replacement::write_at(std::int64_t offset, const void* buffer, std::size_t n) {
    if (!started_) return EBADF;
    if (way_ == Way::Rename) return file_.write_at(offset, buffer, n);
    const auto end = static_cast<std::size_t>(offset) + n;
    if (memory_.size() < end) memory_.resize(end, '\0');
    std::memcpy(memory_.data() + offset, buffer, n);
    return 0;
}

int Replacement::commit() {
    if (!started_) return EBADF;
    started_ = false;
    if (way_ == Way::InPlace) return commit_in_place();
    if (way_ == Way::Create) return commit_create();
    if (temp_.empty()) return EBADF;
    int err = file_.sync();
    if (err == 0) err = injected("rename", target_);
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (refused(err) && err != EROFS && current_->is_open()) {
        // The folder took the temporary file but refuses the rename: the
        // content goes in place after all.
        int got = 0;
        const std::int64_t length = file_.size(&got);
        std::string content;
        std::size_t read = 0;
        if (got == 0) {
            content.resize(static_cast<std::size_t>(length));
            got = file_.read_some(0, content.data(), content.size(), &read);
        }
        abandon();
        if (got != 0 || read != content.size()) return got != 0 ? got : EIO;
        memory_ = std::move(content);
        way_ = Way::InPlace;
        return commit_in_place();
    }
    if (err != 0) {
        abandon();
        return err;
    }
    temp_.clear();
    file_.path_ = target_;
    *current_ = std::move(file_);
    sync_folder(folder_of(target_));
    return 0;
}

int Replacement::commit_in_place() {
    File& f = *current_;
    const std::size_t length = memory_.size();
    const std::size_t head = std::min(kHeadLast, length);
    int err = 0;
    if (length > head + 1) err = f.write_at(head, memory_.data() + head, length - head - 1);
    if (err == 0) err = f.truncate(static_cast<std::int64_t>(length > head ? length - 1 : head));
    if (err == 0 && length > head) {
        err = f.write_at(static_cast<std::int64_t>(length - 1), memory_.data() + length - 1, 1);
    }
    if (err == 0 && head > 0) err = f.write_at(0, memory_.data(), head);
    if (err == 0) err = f.sync();
    memory_ = std::string();
    return err;
}

int Replacement::commit_create() {
    const std::string folder = folder_of(target_);
    const std::string content = std::exchange(memory_, std::string());
    // The new file, locked, with the whole content on the disk.
    const auto fill = [&](int fd, File* made) {
        made->fd_ = fd;
        made->path_ = target_;
        int err = made->lock(true);
        if (err == 0) err = made->write_at(0, content.data(), content.size());
        if (err == 0) err = made->sync();
        return err;
    };
    // Without a name while it is written, then linked under its name.
    if (const int unnamed = ::open(folder_arg(folder), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        unnamed >= 0) {
        File made;
        int err = fill(unnamed, &made);
        if (err == 0) err = injected("rename", target_);
        if (err != 0) return err;  // nothing has the name
        const std::string handle = "/proc/self/fd/" + std::to_string(unnamed);
        if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *current_ = std::move(made);
            sync_folder(folder);
            return 0;
        }
        err = errno;
        if (err == EEXIST || err == ENOSPC || err == EDQUOT) return err;
    }
    // The system makes no unnamed file here: the file is made under its
    // name, and goes again when its content cannot be written.
    const int fd =
        ::open(target_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    File made;
    if (const int err = fill(fd, &made); err != 0) {
        made.close();
        ::unlink(target_.c_str());
        return err;
    }
    *current_ = std::move(made);
    sync_folder(folder);
    return 0;
}

void Replacement::abandon() {
    memory_ = std::string();
    if (temp_.empty()) {
        file_.close();
        return;
    }
    ::unlink(temp_.c_str());
    file_.close();
    temp_.clear();
}

void remove_leftovers(const std::string& target) {
    const std::string real = followed(target);
    const std::size_t cut = last_separator(real);
    const std::string folder = real.substr(0, cut);
    const std::string wanted = fold(std::string_view(real).substr(cut));
    std::error_code ec;
    for (fs::directory_iterator it(folder_arg(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const std::string_view of = target_of_temp(entry);
        if (of.empty() || fold(of) != wanted) continue;
        const std::string path = folder + entry;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only a regular file that no running replacement holds, and only
        // while the name still leads to the file that was locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lock_without_waiting(fd) == 0 &&
            names_file(fd, path)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

}  // namespace table::io
