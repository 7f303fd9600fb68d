// SPDX-License-Identifier: MIT
// The engine's file access: names matched without regard to letter case,
// exclusive locks without waiting, positioned reads and writes, the flush
// to disk, and whole files replaced by rename. Every system call of the
// engine stands in file.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace table::io {

// The name with `ext` (such as ".DBF") added when its last component has
// no extension of its own: "MICI" -> "MICI.DBF", "VERSI.ONE" stays.
std::string with_default_extension(std::string_view name, std::string_view ext);

// The existing file that the name means, by the one rule for names that
// differ only in letter case: the name itself when it exists, else the first
// entry of its directory, in byte order, whose name equals it without regard
// to letter case. Empty when none.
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
    // Opens a file that is about to be replaced, for writing and locked, so
    // that one that another process holds or that may not be written is
    // left alone. 0 also when there is no such file; this stays closed then.
    int open_to_replace(const std::string& path, bool exclusive);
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
    friend class Replacement;
    int fd_ = -1;
    std::string path_;
};

// A file written whole and then put in the place of the target at once, so
// that a kill or a full disk at any moment leaves either the old file or
// the complete new one under the target's name, never a part of either.
//
// The new content goes to a temporary file beside the target, created with
// a fresh name that nothing else has (an existing file or link is never
// followed or reused) and locked exclusively from its creation on; commit()
// syncs it, renames it over the target and syncs the folder, and the file
// stays open and locked under the target's name, so the lock has no gap.
// Until then the target is untouched; a replacement that does not commit
// removes its temporary file.
class Replacement {
  public:
    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Creates the temporary file for the target. 0 or errno.
    int begin(const std::string& target);
    // The temporary file, to be written.
    File& file() { return file_; }
    // Syncs the file and gives it the target's name. 0 or errno; on an
    // error the temporary file is gone and the target is as it was.
    int commit();
    // Hands over the committed file, open and locked, under the target's path.
    File release() { return std::move(file_); }

  private:
    void abandon();

    File file_;
    std::string target_;
    std::string temp_;
};

// Removes the temporary files that a replacement of the target left behind
// when it was stopped before its commit. A temporary file that a running
// replacement holds (it keeps its lock) stays. Does nothing when the folder
// cannot be listed.
void remove_leftovers(const std::string& target);

// For fault-injection tests only: when set, the file layer asks it before
// every write, cut, sync and rename it makes, with what it is about to do
// ("write", "truncate", "sync", "rename") and the file's path; a nonzero
// errno (ENOSPC, say) makes that call fail as a full disk would, a write
// storing only the first half of its bytes. Returns the previous one.
using WriteFault = std::function<int(const char* what, const std::string& path)>;
WriteFault set_write_fault(WriteFault fault);

}  // namespace table::io
