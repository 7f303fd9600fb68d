// SPDX-License-Identifier: MIT
// The NTX index layout. All integers are little-endian. The file is a run of
// 1024-byte pages; the first is the header:
//   offset  size  content
//   0       2     signature 6 (no condition, no special flags)
//   2       2     version counter, one up at every header write
//   4       4     file offset of the root page
//   8       4     file offset of the first free page, 0 when none
//   12      2     item size: key length + 8
//   14      2     key length
//   16      2     key decimals
//   18      2     most keys in a page: 1022 / (key length + 10) - 1,
//                 lowered by one when odd and above 2
//   20      2     half of the most keys
//   22      256   key expression text, zero-filled
//   278     1     unique flag
//   280     1     descending flag
//   282     256   condition text
//   538     11    order name (empty: the order is named after the file)
//   550     1     custom flag
//   every other byte zero.
//
// Every other page is a node of the key tree (a B-tree whose leaves all
// stand at one depth):
//   0       2     number of keys k in the page
//   2       2(m+1) offsets of the m + 1 items within the page (m: most keys)
//   then the items, item size bytes each:
//           4     file offset of the lower page (0 in a leaf)
//           4     record number
//           key length bytes of key
// Items 0..k-1 carry a key each; item k carries only the lower page to the
// right of the last key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace table::ntx {

inline constexpr int kPageSize = 1024;
inline constexpr std::uint16_t kSignature = 6;
inline constexpr int kExpressionSize = 256;
inline constexpr int kMaxKeyLength = 256;
inline constexpr int kOffsetKeyExpression = 22;
inline constexpr int kOffsetUnique = 278;
inline constexpr int kOffsetDescending = 280;
inline constexpr int kOffsetCondition = 282;
inline constexpr int kOffsetOrderName = 538;
inline constexpr int kOffsetCustom = 550;

struct Header {
    std::uint16_t version = 0;
    std::uint32_t root = 0;
    std::uint32_t free_page = 0;
    int key_length = 0;
    int key_decimals = 0;
    std::string expression;  // as stored (Windows-1252)
    bool unique = false;
    bool descending = false;
    std::string condition;
};

// Most keys in one page for a key length.
int max_keys(int key_length);

// The header page.
std::array<std::uint8_t, kPageSize> header_page(const Header& h);

enum class ReadResult { Ok, TooShort, BadSignature, BadSizes };

// Reads the header page of a file of `file_length` bytes.
ReadResult parse_header(const std::uint8_t* page, std::int64_t file_length, Header* out);

// The whole file for `count` keys in ascending order: key i is at keys +
// i * key_length with record number recnos[i]. The header's version counter
// and expression come from `h`; its root is set here.
std::vector<std::uint8_t> build_file(Header h, const char* const* keys, const std::uint32_t* recnos,
                                     std::size_t count);

}  // namespace table::ntx
