// SPDX-License-Identifier: MIT
#include "platform/table/table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/date/date.h"
#include "platform/table/bytes.h"
#include "platform/text/text.h"

namespace table::detail {

// Returns the first field whose name matches, comparing without regard to case.
int Table::field_index(std::string_view name) const {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (text::equal_ignoring_case(layout.fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

// Reads through a cache of 64 KiB blocks; offset 70000 lies in block 1, 4464 bytes in, and a read
// that crosses a block boundary takes the rest from the next block.
int Table::read_bytes(std::int64_t offset, char* out, std::size_t n) {
    while (n > 0) {
        const std::int64_t b = offset / kBlock;
        auto it = blocks_.find(b);
        if (it == blocks_.end()) {
            // When the cache holds 512 blocks it is emptied whole rather than trimmed, which caps
            // it at 32 MiB.
            if (blocks_.size() >= kMaxBlocks) blocks_.clear();
            std::vector<char> data(static_cast<std::size_t>(kBlock));
            std::size_t got = 0;
            const int err = file.read_some(b * kBlock, data.data(), data.size(), &got);
            if (err != 0) return err;
            // A block at the end of the file holds only the bytes that could be read.
            data.resize(got);
            it = blocks_.emplace(b, std::move(data)).first;
        }
        const auto within = static_cast<std::size_t>(offset - b * kBlock);
        // Asking for bytes past a short final block gives EIO rather than stale or blank data.
        if (within >= it->second.size()) return EIO;  // the file is shorter than it was
        const std::size_t take = std::min(n, it->second.size() - within);
        std::memcpy(out, it->second.data() + within, take);
        out += take;
        offset += static_cast<std::int64_t>(take);
        n -= take;
    }
    return 0;
}

void Table::forget(std::int64_t offset, std::size_t n) {
    if (n == 0) return;
    // Drops every cached block the range touches: offset 65530 with 10 bytes reaches byte 65539,
    // so blocks 0 and 1 are dropped.
    const std::int64_t last = (offset + static_cast<std::int64_t>(n) - 1) / kBlock;
    for (std::int64_t b = offset / kBlock; b <= last; ++b) blocks_.erase(b);
}

// r counts from 1; with a header of 130 bytes and records of 50, record 3 starts at byte 230.
int Table::read_record(std::uint32_t r, char* out) {
    const std::int64_t offset =
        layout.header_length + static_cast<std::int64_t>(r - 1) * layout.record_length;
    return read_bytes(offset, out, static_cast<std::size_t>(layout.record_length));
}

int Table::write_record(std::uint32_t r, const char* bytes, bool with_end_mark) {
    if (read_only) return EROFS;
    const std::int64_t offset =
        layout.header_length + static_cast<std::int64_t>(r - 1) * layout.record_length;
    const auto len = static_cast<std::size_t>(layout.record_length);
    // One byte past the record is dropped as well, because the end mark may be written there.
    forget(offset, len + 1);
    written = true;
    if (!with_end_mark) return file.write_at(offset, bytes, len);
    std::string out(bytes, len);
    out += dbf::kEndOfFile;
    return file.write_at(offset, out.data(), out.size());
}

int Table::load(std::uint32_t r) {
    // Loading discards any unflushed change, so callers flush first.
    dirty = false;
    pos_valid = false;
    buffer.resize(static_cast<std::size_t>(layout.record_length));
    int err = 0;
    // r is 0 or past count means end of file: recno becomes count + 1.
    if (r >= 1 && r <= count) {
        err = read_record(r, buffer.data());
        if (err == 0) {
            recno = r;
            eof = false;
            return 0;
        }
    }
    // End of file, also for a record that cannot be read: a blank buffer
    // standing for a real record could later be written over it.
    recno = count + 1;
    eof = true;
    buffer.assign(buffer.size(), ' ');
    return err;
}

int Table::flush() {
    if (!dirty) return 0;
    // A change to the blank end-of-file buffer has no record to go to and is dropped.
    if (eof) {
        dirty = false;
        return 0;
    }
    const int err = write_record(recno, buffer.data(), false);
    if (err != 0) return err;
    dirty = false;
    // Keys are refiled only after the bytes reach the file, so built orders match what is stored.
    file_keys(recno);
    return 0;
}

int Table::append() {
    const std::string blank(static_cast<std::size_t>(layout.record_length), ' ');
    const std::uint32_t r = count + 1;
    // The blank record goes after the last one together with a new end mark; with count 10 it
    // becomes record 11.
    int err = write_record(r, blank.data(), true);
    // The count in the header follows the record at once, for readers that
    // trust the header rather than the file's length.
    if (err == 0) err = write_count(r);
    // The file is cut back to the old end, the end mark is restored and the old count is written
    // again; count, recno and buffer stay untouched.
    if (err != 0) {
        // Whatever part of the record reached the file goes again, and the
        // end mark stands after the last whole record.
        const std::int64_t end =
            layout.header_length + static_cast<std::int64_t>(count) * layout.record_length;
        const char mark = dbf::kEndOfFile;
        forget(end, static_cast<std::size_t>(layout.record_length) + 1);
        if (file.truncate(end) == 0) file.write_at(end, &mark, 1);
        write_count(count);
        return err;
    }
    count = r;
    recno = r;
    eof = false;
    bof = false;
    buffer = blank;
    dirty = false;
    appended = true;
    // The new blank record enters each built order under its blank key.
    file_keys(r);
    return 0;
}

// Orders that are not built are skipped, since build reads every record when they are next needed.
void Table::file_keys(std::uint32_t r) {
    for (auto& o : orders) {
        if (!o->built) continue;
        const std::string k = current_key(*o);
        o->set_key(r, k.data());
    }
    pos_valid = false;
}

int Table::write_header() {
    if (read_only) return EROFS;
    // The header carries today's date and the present count.
    const auto h = dbf::header_bytes(layout, count, date::today());
    written = true;
    int err = file.write_at(0, h.data(), h.size());
    if (err != 0) return err;
    forget(0, h.size());
    const std::int64_t end =
        layout.header_length + static_cast<std::int64_t>(count) * layout.record_length;
    const char mark = dbf::kEndOfFile;
    err = file.write_at(end, &mark, 1);
    if (err != 0) return err;
    // The file ends one byte after the mark, which drops anything a stopped append left past it.
    err = file.truncate(end + 1);
    if (err != 0) return err;
    // The truncation may have shortened cached blocks, so the whole cache is dropped, not just the
    // header's range.
    drop_cache();
    layout.header = h;
    layout.header_count = count;
    appended = false;
    return 0;
}

int Table::write_count(std::uint32_t n) {
    if (read_only) return EROFS;
    std::uint8_t count_bytes[4];
    // The count is stored as 4 bytes at kOffsetCount, encoded by bytes::put32; the rest of the
    // header is left alone.
    bytes::put32(count_bytes, n);
    written = true;
    forget(dbf::kOffsetCount, sizeof count_bytes);
    const int err = file.write_at(dbf::kOffsetCount, count_bytes, sizeof count_bytes);
    if (err == 0) layout.header_count = n;
    return err;
}

int Table::rewrite(bool keep_live) {
    if (read_only) return EROFS;
    io::Replacement replacement;
    int err = replacement.begin(path, file);
    if (err != 0) return err;

    // The descriptors as they stand, then the records kept, a buffer at a
    // time, the end mark and last the header with the new count.
    const auto head_length = static_cast<std::size_t>(layout.header_length);
    const auto length = static_cast<std::size_t>(layout.record_length);
    // The copy buffer holds at least 1 MiB, or the whole header when that is larger.
    std::vector<char> buffer(std::max<std::size_t>(head_length, 1 << 20));
    if ((err = read_bytes(0, buffer.data(), head_length)) != 0) return err;
    if ((err = replacement.write_at(0, buffer.data(), head_length)) != 0) return err;
    std::int64_t at = layout.header_length;
    std::uint32_t kept = 0;
    std::size_t filled = 0;
    // capacity is rounded down to whole records: with 300-byte records, 1048576 gives 3495
    // records, 1048500 bytes.
    const std::size_t capacity = buffer.size() / length * length;
    for (std::uint32_t r = 1; keep_live && r <= count; ++r) {
        if ((err = read_record(r, buffer.data() + filled)) != 0) return err;
        // A deleted record is read into the slot but filled does not advance, so the next record
        // overwrites it.
        if (buffer[filled] == dbf::kDeleted) continue;
        ++kept;
        filled += length;
        if (filled == capacity) {
            if ((err = replacement.write_at(at, buffer.data(), filled)) != 0) return err;
            at += static_cast<std::int64_t>(filled);
            filled = 0;
        }
    }
    // After a flush at capacity filled is 0, so the end mark always has room in the buffer.
    buffer[filled++] = dbf::kEndOfFile;
    if ((err = replacement.write_at(at, buffer.data(), filled)) != 0) return err;
    const auto h = dbf::header_bytes(layout, kept, date::today());
    // The header is written last, with the number of records kept.
    if ((err = replacement.write_at(0, h.data(), h.size())) != 0) return err;
    // Written in place, the file holds the new content whether or not the
    // commit went through to its end: what is cached of it is stale.
    drop_cache();
    if ((err = replacement.commit()) != 0) {
        // A rewrite in place that stopped part way has moved records: the
        // table is what the file now holds, every live record still in it.
        if (replacement.way() != io::Replacement::Way::Rename) {
            // Under any way other than Rename, the count is taken from the file's present size and
            // the table moves to end of file, since record numbers may no longer match.
            int size_err = 0;
            const std::int64_t size = file.size(&size_err);
            if (size_err == 0) count = dbf::record_count(layout, size);
            load(0);
        }
        return err;
    }

    count = kept;
    layout.header = h;
    layout.header_count = kept;
    appended = false;
    return 0;
}

// A closure key is made by key_bytes from the closure's value; a field key is the field's bytes in
// the buffer, padded with blanks or cut to key_length.
std::string Table::current_key(const Order& o) const {
    if (o.closure) return key_bytes(o.closure(), o.key_length);
    const dbf::Field& f = layout.fields[static_cast<std::size_t>(o.field)];
    std::string k =
        buffer.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    k.resize(static_cast<std::size_t>(o.key_length), ' ');
    return k;
}

int Table::build(Order& o) {
    const auto len = static_cast<std::size_t>(o.key_length);
    // keys is one flat array of count slots of key_length bytes, with record r at slot r - 1.
    o.keys.assign(static_cast<std::size_t>(count) * len, ' ');
    o.built = false;
    if (o.closure) {
        // The key is the creator's closure: every record in turn becomes the
        // current one while it runs.
        const std::uint32_t saved = recno;
        int err = 0;
        // Loading each record discards any unflushed buffer, so the table must be flushed before a
        // closure build; the loop stops at the first read error.
        for (std::uint32_t r = 1; r <= count && err == 0; ++r) {
            err = load(r);
            if (err == 0) {
                const std::string k = key_bytes(o.closure(), o.key_length);
                std::memcpy(o.keys.data() + (r - 1) * len, k.data(), len);
            }
        }
        // The saved record is loaded again even after a failure; the first error found is the one
        // returned.
        const int restore = load(saved);
        if (err != 0) return err;
        if (restore != 0) return restore;
    } else {
        const dbf::Field& f = layout.fields[static_cast<std::size_t>(o.field)];
        // At most the field's width is copied, and the rest of the slot stays blank.
        const std::size_t take = std::min(len, static_cast<std::size_t>(f.width));
        std::string rec(static_cast<std::size_t>(layout.record_length), ' ');
        for (std::uint32_t r = 1; r <= count; ++r) {
            const int err = read_record(r, rec.data());
            if (err != 0) return err;
            std::memcpy(o.keys.data() + (r - 1) * len, rec.data() + f.offset, take);
        }
    }
    o.sort_all();
    // The sorted keys now differ from the order's file until write_order runs.
    o.changed = true;
    pos_valid = false;
    return 0;
}

int Table::ensure_built(Order& o) { return o.built ? 0 : build(o); }

namespace {

// True when the file holds the image already but for its header page,
// which then is the one page to write.
bool same_but_header(const io::File& file, const std::vector<std::uint8_t>& image) {
    constexpr std::size_t kPage = ntx::kPageSize;
    constexpr std::size_t kChunk = 64 * kPage;
    int err = 0;
    // The sizes must match exactly and the image must hold at least one page; then every page
    // after the first is compared, 64 pages at a time.
    if (!file.is_open() || file.size(&err) != static_cast<std::int64_t>(image.size()) ||
        image.size() < kPage) {
        return false;
    }
    std::vector<std::uint8_t> old(kChunk);
    for (std::size_t at = kPage; at < image.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, image.size() - at);
        if (file.read_at(static_cast<std::int64_t>(at), old.data(), n) != 0 ||
            std::memcmp(old.data(), image.data() + at, n) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int Table::write_order(Order& o) {
    if (read_only) return EROFS;
    const std::vector<std::uint8_t> image = o.next_image();
    int err = 0;
    // When only the header page differs, that one page is written in place and written is set, so
    // closing will sync the file.
    if (same_but_header(o.file, image)) {
        o.written = true;
        err = o.file.write_at(0, image.data(), ntx::kPageSize);
    } else {
        io::Replacement replacement;
        err = replacement.begin(o.path, o.file);
        if (err == 0) err = replacement.write_at(0, image.data(), image.size());
        if (err == 0) err = replacement.commit();
    }
    if (err != 0) return err;
    // The version goes up only after a successful write, and changed is cleared with it.
    o.header.version = static_cast<std::uint16_t>(o.header.version + 1);
    o.changed = false;
    return 0;
}

// Computes the position of recno in the focus once and keeps it until something clears pos_valid,
// such as load, file_keys, build or a focus change; npos means no focus or end of file.
std::size_t Table::focus_position() {
    if (!pos_valid) {
        pos = (focus == nullptr || eof) ? std::string::npos : focus->position(recno);
        pos_valid = true;
    }
    return pos;
}

}  // namespace table::detail
