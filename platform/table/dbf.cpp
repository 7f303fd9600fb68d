// SPDX-License-Identifier: MIT
#include "platform/table/dbf.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/table/bytes.h"
#include "platform/text/text.h"

namespace table::dbf {
namespace {

using bytes::get16;
using bytes::get32;
using bytes::put16;
using bytes::put32;

// The year is stored as an offset from 1900, clamped to one byte: 2024 gives 124, years before
// 1900 give 0, and years after 2155 give 255.
void put_date(std::uint8_t* p, date::Date today) {
    const date::Ymd ymd = date::to_ymd(today);
    p[0] = static_cast<std::uint8_t>(std::clamp(ymd.year - 1900, 0, 255));
    p[1] = static_cast<std::uint8_t>(ymd.month);
    p[2] = static_cast<std::uint8_t>(ymd.day);
}

// A name needs one to ten characters, each a printable ASCII byte other than space (0x21 to 0x7E).
// A UTF-8 byte above 0x7F fails.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F;
    });
}

}  // namespace

// Offsets start at 1 because byte 0 of every record is the deletion mark. Example: NAME C 30 and
// BORN D give NAME offset 1 and BORN offset 31. The record length is then 39 and the header length
// is 32 + 64 + 2 = 98. The output is assigned only on success.
bool make_layout(const std::vector<FieldSpec>& specs, Layout* out) {
    Layout layout;
    std::set<std::string> names;
    int offset = 1;
    for (const FieldSpec& spec : specs) {
        Field f;
        f.name = text::upper_ascii(spec.name);
        f.type = text::upper_ascii(spec.type);
        // Names are checked after upper-casing, so "name" and "NAME" count as a repeat.
        if (!valid_name(f.name) || !names.insert(f.name).second) return false;
        if (f.type == 'C') {
            if (spec.width < 1 || spec.width > 65535) return false;
            f.width = spec.width;
        } else if (f.type == 'D') {
            f.width = kDateWidth;  // a date is always eight characters
        } else {
            return false;
        }
        f.offset = offset;
        offset += f.width;
        // The check runs after each field, keeping the running length within the header's 2-byte
        // record-length field.
        if (offset > kMaxRecordLength) return false;
        layout.fields.push_back(f);
    }
    if (layout.fields.empty()) return false;
    layout.header_length =
        kHeaderSize + kDescriptorSize * static_cast<int>(layout.fields.size()) + 2;
    // This limits a table to 2046 fields: 32 + 32 x 2046 + 2 = 65506, while 2047 fields would give
    // 65538.
    if (layout.header_length > 65535) return false;
    layout.record_length = offset;
    // The date and the record count stay zero here; header_bytes fills them in when the file is
    // written.
    layout.header.fill(0);
    layout.header[0] = kVersion;
    put16(&layout.header[8], static_cast<unsigned>(layout.header_length));
    put16(&layout.header[10], static_cast<unsigned>(layout.record_length));
    *out = std::move(layout);
    return true;
}

// The header is copied from the layout, so reserved bytes 12-31 as read survive a rewrite. Every
// other header field is overwritten.
std::array<std::uint8_t, kHeaderSize> header_bytes(const Layout& layout, std::uint32_t count,
                                                   date::Date today) {
    std::array<std::uint8_t, kHeaderSize> h = layout.header;
    h[0] = kVersion;
    put_date(&h[1], today);
    put32(&h[4], count);
    put16(&h[8], static_cast<unsigned>(layout.header_length));
    put16(&h[10], static_cast<unsigned>(layout.record_length));
    return h;
}

// The buffer starts zero-filled, which supplies the name padding and all reserved descriptor
// bytes. A name has at most ten characters, so its eleventh byte is always zero.
std::string empty_file(const Layout& layout, date::Date today) {
    std::string out(static_cast<std::size_t>(layout.header_length) + 1, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    const auto h = header_bytes(layout, 0, today);
    std::memcpy(p, h.data(), h.size());
    std::size_t at = kHeaderSize;
    for (const Field& f : layout.fields) {
        std::uint8_t* d = p + at;
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = static_cast<std::uint8_t>(f.type);
        if (f.type == 'C') {
            // A character width is split across two bytes: 300 is stored as 0x2C, 0x01.
            d[16] = static_cast<std::uint8_t>(f.width & 0xFF);
            d[17] = static_cast<std::uint8_t>((f.width >> 8) & 0xFF);
        } else {
            d[16] = static_cast<std::uint8_t>(f.width);
            d[17] = static_cast<std::uint8_t>(f.decimals);
        }
        at += kDescriptorSize;
    }
    // The terminator sits at header_length - 2. The 0x1A goes at header_length, so an empty file
    // is header_length + 1 bytes long.
    p[at] = static_cast<std::uint8_t>(kFieldTerminator);
    p[at + 1] = 0x00;
    out[static_cast<std::size_t>(layout.header_length)] = kEndOfFile;
    return out;
}

std::size_t header_bytes_needed(const std::uint8_t* first32) {
    // Even a header that states a smaller length still needs its fixed 32 bytes.
    return std::max<std::size_t>(kHeaderSize, get16(first32 + 8));
}

ReadResult parse_header(const std::uint8_t* head, std::size_t head_size, std::int64_t file_length,
                        Layout* out) {
    if (file_length < kHeaderSize || head_size < static_cast<std::size_t>(kHeaderSize)) {
        return ReadResult::TooShort;
    }
    if (head[0] != kVersion) return ReadResult::BadVersion;
    Layout layout;
    std::memcpy(layout.header.data(), head, kHeaderSize);
    layout.header_count = get32(head + 4);
    layout.header_length = static_cast<int>(get16(head + 8));
    layout.record_length = static_cast<int>(get16(head + 10));
    if (file_length < layout.header_length) return ReadResult::TooShort;
    // Only bytes that were both read and lie inside the file can be examined.
    const std::size_t avail =
        std::min<std::size_t>(head_size, static_cast<std::size_t>(file_length));

    // Descriptors up to the first one that begins with 0x0D; each must lie
    // wholly inside the header and the file.
    std::size_t at = kHeaderSize;
    int offset = 1;
    for (;;) {
        if (at >= avail || at >= static_cast<std::size_t>(layout.header_length)) {
            return ReadResult::DescriptorsCut;
        }
        // The terminator test comes before the full-descriptor check, so a 0x0D in the last
        // available byte still ends the list.
        if (head[at] == static_cast<std::uint8_t>(kFieldTerminator)) break;
        if (at + kDescriptorSize > avail ||
            at + kDescriptorSize > static_cast<std::size_t>(layout.header_length)) {
            return ReadResult::DescriptorsCut;
        }
        const std::uint8_t* d = head + at;
        Field f;
        std::size_t len = 0;
        while (len < static_cast<std::size_t>(kNameSize) && d[len] != 0) ++len;
        // Tolerated: a name that fills all eleven bytes without a zero byte,
        // as some writers leave it; the name is its first ten characters.
        f.name.assign(reinterpret_cast<const char*>(d), std::min<std::size_t>(len, 10));
        // A descriptor whose first byte is zero has no name and is rejected.
        if (f.name.empty()) return ReadResult::BadDescriptor;
        f.type = static_cast<char>(d[11]);
        switch (f.type) {
            case 'C':
                // For C, the width is read back as 16 bits, the same way empty_file writes it.
                // Decimals stay 0.
                f.width = d[16] | (d[17] << 8);
                break;
            case 'D':
            case 'N':
            case 'L':
            case 'F':
                // Read as their text; only C and D are ever written.
                f.width = d[16];
                f.decimals = d[17];
                break;
            default:
                return ReadResult::BadDescriptor;
        }
        // A zero width is rejected, and so is a date of any width other than 8.
        if (f.width < 1 || (f.type == 'D' && f.width != kDateWidth)) {
            return ReadResult::BadDescriptor;
        }
        f.offset = offset;
        offset += f.width;
        if (offset > kMaxRecordLength) return ReadResult::BadLengths;
        layout.fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    // Tolerated: a header length that leaves out the 0x00 after 0x0D.
    if (layout.fields.empty() || layout.record_length != offset ||
        layout.header_length < static_cast<int>(at) + 1) {
        return ReadResult::BadLengths;
    }
    // Tolerated: a header count beyond the records the file holds (a stop
    // between the count reaching the disk and its record). The count is
    // taken from the file's length, and a record cut short is none.
    *out = std::move(layout);
    return ReadResult::Ok;
}

std::uint32_t record_count(const Layout& layout, std::int64_t file_length) {
    // A record length of zero or less returns 0 instead of dividing. A file no longer than its
    // header holds no records.
    if (layout.record_length <= 0 || file_length <= layout.header_length) return 0;
    // A partial record and the trailing 0x1A drop out of the division: with header 98 and record
    // 39, a file of 216 bytes gives 118 / 39 = 3.
    const std::int64_t n = (file_length - layout.header_length) / layout.record_length;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(n, 0xFFFFFFFFLL));
}

}  // namespace table::dbf
