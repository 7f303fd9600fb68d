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

// A file written whole and then put in the place of the target, in the way
// that keeps the target the same file to its user.
//
// By rename, wherever that keeps the file's identity: the new content goes
// to a temporary file beside the target (beside the file a symbolic link
// names; the link stays a link), created with a fresh name that nothing else
// has and locked exclusively from its creation on, with the old file's owner,
// group and permission bits; commit() syncs it, renames it over the target
// and syncs the folder. A kill or a full disk at any moment leaves either the
// old file or the complete new one under the target's name.
//
// In place, where a rename would change what the user set up: a file with
// more than one hard link, an owner or group the new file cannot be given, a
// folder that refuses the temporary file or the rename, or a folder that
// cannot be listed (where a leftover could never be found again). The new
// content is then gathered in memory and written over the old file through
// the caller's open, locked handle, from its 33rd byte on, cut to its length
// (the last byte goes after the cut) and synced, its first 32 bytes last: a
// stop leaves the old header, and every byte of the old file that the new
// content did not reach yet.
//
// A new file in a folder that cannot be listed is made without a name,
// written and synced, then linked under the target's name, so no stop leaves
// a part of it behind; where the system cannot do that it is created under
// its name and removed again when its writing fails.
class Replacement {
  public:
    enum class Way { Rename, InPlace, Create };

    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Starts the new content of the target. `current` is the target as the
    // caller holds it, open for writing and locked, or a closed File when
    // there is no target yet. 0 or errno.
    int begin(const std::string& target, File& current);
    // Writes part of the new content.
    int write_at(std::int64_t offset, const void* buffer, std::size_t n);
    // Puts the new content under the target's name; `current` is then that
    // file, open and locked. 0 or errno; when the rename way fails, the
    // target is as it was.
    int commit();
    // How the content reaches the name.
    Way way() const { return way_; }

  private:
    // The owner, group and permission bits the new file must have.
    struct Identity {
        unsigned uid = 0;
        unsigned gid = 0;
        unsigned mode = 0;
    };

    void abandon();
    int begin_rename(const std::string& real, const Identity* old);
    int commit_in_place();
    int commit_create();

    Way way_ = Way::Rename;
    File* current_ = nullptr;
    File file_;
    std::string target_;  // the name the content goes to (a link's target)
    std::string temp_;
    std::string memory_;  // the content, in place and for a new file
    bool started_ = false;
};

// Removes the temporary files that a replacement of the target (of the file
// it names, when it is a symbolic link) left behind when it was stopped
// before its commit. A temporary file that a running replacement holds, or is
// about to hold, stays. Does nothing when the folder cannot be listed.
void remove_leftovers(const std::string& target);

// For fault-injection tests only: when set, the file layer asks it before
// every write, cut, sync and rename it makes, with what it is about to do
// ("write", "truncate", "sync", "rename") and the file's path; a nonzero
// errno (ENOSPC, say) makes that call fail as a full disk would, a write
// storing only the first half of its bytes. It is also asked with "create"
// right after a temporary file is created and before it is locked, where a
// test may pause or act as another copy of the program would; a nonzero
// errno there makes the folder refuse the temporary file. Returns the
// previous one.
using WriteFault = std::function<int(const char* what, const std::string& path)>;
WriteFault set_write_fault(WriteFault fault);

}  // namespace table::io
