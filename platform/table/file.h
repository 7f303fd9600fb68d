// SPDX-License-Identifier: MIT
// The engine's file access: names matched without regard to letter case,
// exclusive locks without waiting, positioned reads and writes, and the
// flush to disk. Every system call of the engine stands in file.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace table::io {

// The name with `ext` (such as ".dbf") added when its last component has
// no extension of its own: "MICI" -> "MICI.dbf", "VERSI.ONE" stays.
std::string with_default_extension(std::string_view name, std::string_view ext);

// The existing file that the name means: the name itself when it exists,
// else the one entry of its directory whose name equals it without regard to
// letter case (the first in name order when several do). Empty when none.
std::string resolve_existing(const std::string& name);

// The path a new file of that name gets: an existing file matched without
// regard to case is replaced, else the name is used as given.
std::string resolve_for_create(const std::string& name);

// The absolute form of a path, for reports.
std::string absolute(const std::string& path);

// One open file. Errors are errno values; 0 means success.
class File {
  public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens an existing file for reading and (unless read_only) writing.
    int open_existing(const std::string& path, bool read_only);
    // Opens the file for writing, creating it when missing; the content stays
    // until truncate() (so that a file another process holds is not cut).
    int open_create(const std::string& path);
    // A lock without waiting: exclusive, or shared. EWOULDBLOCK when another
    // process holds a conflicting one.
    int lock(bool exclusive);

    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // The file's length in bytes, or -1 with errno in *error.
    std::int64_t size(int* error) const;
    // Reads exactly n bytes at the offset; fails on a short read.
    int read_at(std::int64_t offset, void* buffer, std::size_t n) const;
    // Reads up to n bytes at the offset; the count read in *got.
    int read_some(std::int64_t offset, void* buffer, std::size_t n, std::size_t* got) const;
    int write_at(std::int64_t offset, const void* buffer, std::size_t n);
    int truncate(std::int64_t length);
    int sync();
    // Closes (releasing the lock); the first error of the close, if any.
    int close();

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace table::io
