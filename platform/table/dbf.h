// SPDX-License-Identifier: MIT
// The dBase III table layout (no memo file). All integers are little-endian.
//
// Header, 32 bytes:
//   offset  size  content
//   0       1     version byte 0x03
//   1       1     year of the last header write minus 1900
//   2       1     month of the last header write, 1-12
//   3       1     day of the last header write, 1-31
//   4       4     number of records, unsigned
//   8       2     header length: 32 + 32 x fields + 2
//   10      2     record length: 1 + the sum of the field widths
//   12      20    zero when created; written back as read otherwise
//
// Field descriptors, 32 bytes each, from offset 32, ended by 0x0D 0x00:
//   0       11    name, upper-case ASCII, at most 10 characters, zero-filled
//   11      1     type letter: "C" character, "D" date
//   12      4     zero
//   16      1     width (character: low byte of the width; date: 8)
//   17      1     decimals (character: high byte of the width; date: 0)
//   18      14    zero
//
// Records from the header length on, each of the record length: the
// deletion mark (" " live, "*" deleted), then the fields' bytes in order;
// character fields blank-filled, dates "YYYYMMDD" or eight blanks. One byte
// 0x1A follows the last record. The record count is taken from the file's
// length: (length - header length) / record length, integer part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/date/date.h"
#include "platform/table/engine.h"

namespace table::dbf {

inline constexpr std::uint8_t kVersion = 0x03;  // dBase III without memo
inline constexpr int kHeaderSize = 32;
inline constexpr int kOffsetCount = 4;  // the header's record count
inline constexpr int kDescriptorSize = 32;
inline constexpr int kNameSize = 11;            // ten characters and a zero byte
inline constexpr char kFieldTerminator = 0x0D;  // ends the descriptors
inline constexpr char kEndOfFile = 0x1A;        // after the last record
inline constexpr char kLive = ' ';
inline constexpr char kDeleted = '*';
inline constexpr int kDateWidth = 8;
inline constexpr int kMaxRecordLength = 65535;  // the header's 2-byte field

struct Field {
    std::string name;  // upper-case, as stored
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;  // within the record, after the deletion mark
};

struct Layout {
    std::array<std::uint8_t, kHeaderSize> header{};  // as read, or as created
    int header_length = 0;
    int record_length = 0;
    std::uint32_t header_count = 0;  // the count the header states
    std::vector<Field> fields;
};

// The layout for a new table; false (with nothing made) when the structure
// cannot be written: a name empty, longer than 10, not ASCII or repeated, a
// type other than C and D, a width out of range.
bool make_layout(const std::vector<FieldSpec>& specs, Layout* out);

// The whole file of a new, empty table: header, descriptors, 0x0D 0x00, 0x1A.
std::string empty_file(const Layout& layout, date::Date today);

// The 32 header bytes for a rewrite: the layout's bytes 12-31 as read, the
// date of `today` and the record count.
std::array<std::uint8_t, kHeaderSize> header_bytes(const Layout& layout, std::uint32_t count,
                                                   date::Date today);

enum class ReadResult { Ok, TooShort, BadVersion, DescriptorsCut, BadDescriptor, BadLengths };

// Reads the layout from the first bytes of a file of `file_length` bytes
// (`head` holds min(file_length, header length) bytes at least, or all the
// bytes up to the first 0x0D descriptor byte).
ReadResult parse_header(const std::uint8_t* head, std::size_t head_size, std::int64_t file_length,
                        Layout* out);

// How many bytes parse_header needs to see at most: the header length the
// first 32 bytes state (at least 32).
std::size_t header_bytes_needed(const std::uint8_t* first32);

// Records that a file of that length holds.
std::uint32_t record_count(const Layout& layout, std::int64_t file_length);

}  // namespace table::dbf
