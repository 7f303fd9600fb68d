// SPDX-License-Identifier: MIT
// One open table: its file and layout, the record pointer with the record
// buffer, and its orders. Its operations report system errors as errno
// values; the engine turns them into errors for the handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/engine.h"
#include "platform/table/file.h"
#include "platform/table/order.h"

namespace table::detail {

class Table {
  public:
    std::string path;   // the file as resolved
    std::string alias;  // upper-case
    io::File file;
    dbf::Layout layout;
    bool shared = false;
    bool read_only = false;

    std::uint32_t count = 0;  // records
    std::uint32_t recno = 0;  // 1..count, or count + 1 at end of file
    bool eof = true;
    bool bof = true;
    std::string buffer;     // the current record (blank at end of file)
    bool dirty = false;     // buffer differs from the file
    bool appended = false;  // the header's count or date is to be written at close
    bool closing = false;   // being closed: a nested close leaves it alone
    bool written = false;   // written since it was opened: closing syncs it

    std::vector<std::unique_ptr<Order>> orders;
    Order* focus = nullptr;  // the controlling order, or none
    std::size_t pos = 0;     // position of recno in focus, when pos_valid
    bool pos_valid = false;

    // Field index by name (case-insensitive), -1 when none.
    int field_index(std::string_view name) const;

    // Writes the buffer when it changed and brings the orders' keys up to
    // date. 0 or errno.
    int flush();
    // Loads record r (no flush); r outside 1..count gives end of file.
    int load(std::uint32_t r);
    // Reads record r's bytes into out.
    int read_record(std::uint32_t r, char* out);
    // Appends a blank record and makes it current (after flush); the
    // header's record count follows at once. On a failure the table stays
    // as it was.
    int append();
    // Files record r under its present keys in every built order.
    void file_keys(std::uint32_t r);
    // Writes the header for the current count and date, puts 0x1A after the
    // last record and cuts the file there.
    int write_header();
    // Writes the header's record count alone.
    int write_count(std::uint32_t n);
    // Writes the table anew in place of its file, keeping the records not
    // marked deleted (none with keep_live false), by io::Replacement.
    int rewrite(bool keep_live);

    // Fills the order's keys from the records and sorts them.
    int build(Order& o);
    // Makes sure the order is read from the records.
    int ensure_built(Order& o);
    // Writes the order's file: in place when only its header page changes
    // (the version counter), else anew in place of the file.
    int write_order(Order& o);
    // The key of the current record for the order.
    std::string current_key(const Order& o) const;

    // Position helpers over the controlling order (built).
    std::size_t focus_position();

    // Drops what is cached of the file.
    void drop_cache() { blocks_.clear(); }

    // Writes record r's bytes, with the end-of-file mark after them if asked.
    int write_record(std::uint32_t r, const char* bytes, bool with_end_mark);

  private:
    int read_bytes(std::int64_t offset, char* out, std::size_t n);
    void forget(std::int64_t offset, std::size_t n);

    static constexpr std::int64_t kBlock = 64 * 1024;
    static constexpr std::size_t kMaxBlocks = 512;  // 32 MiB of the file at most
    std::unordered_map<std::int64_t, std::vector<char>> blocks_;
};

}  // namespace table::detail
