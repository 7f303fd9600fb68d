// SPDX-License-Identifier: MIT
#include "platform/table/order.h"

#include <algorithm>
#include <cstring>

#include "platform/date/date.h"
#include "platform/text/text.h"

namespace table::detail {

// Bytes compare as unsigned with memcmp. Equal keys fall back to record number, so no two entries
// tie and position() can find a record by binary search. A key length of 0 or less leaves the
// order empty.
void Order::sort_all() {
    const std::size_t n = key_length > 0 ? keys.size() / static_cast<std::size_t>(key_length) : 0;
    sorted.resize(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = static_cast<std::uint32_t>(i + 1);
    const char* base = keys.data();
    const auto len = static_cast<std::size_t>(key_length);
    std::sort(sorted.begin(), sorted.end(), [base, len](std::uint32_t a, std::uint32_t b) {
        const int c = std::memcmp(base + (a - 1) * len, base + (b - 1) * len, len);
        return c != 0 ? c < 0 : a < b;
    });
    built = true;
}

// Searches with the sort's comparison for the record's own key and number. Returns npos when the
// number is outside 1..n, or when the record is not where its key puts it.
std::size_t Order::position(std::uint32_t recno) const {
    const std::size_t n = keys.size() / static_cast<std::size_t>(key_length);
    if (recno < 1 || recno > n) return std::string::npos;
    const char* k = key(recno);
    const auto len = static_cast<std::size_t>(key_length);
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), recno,
                                     [this, k, len](std::uint32_t a, std::uint32_t r) {
                                         const int c = std::memcmp(key(a), k, len);
                                         return c != 0 ? c < 0 : a < r;
                                     });
    if (it == sorted.end() || *it != recno) return std::string::npos;
    return static_cast<std::size_t>(it - sorted.begin());
}

// Only the first min(prefix length, key length) bytes are compared, so an empty prefix gives 0.
// With two-byte keys "AB" and "AC", prefix "AC" gives 1.
std::size_t Order::lower_bound_prefix(std::string_view prefix) const {
    const std::size_t len = std::min(prefix.size(), static_cast<std::size_t>(key_length));
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix,
                                     [this, len](std::uint32_t a, std::string_view p) {
                                         return std::memcmp(key(a), p.data(), len) < 0;
                                     });
    return static_cast<std::size_t>(it - sorted.begin());
}

void Order::set_key(std::uint32_t recno, const char* k) {
    const auto len = static_cast<std::size_t>(key_length);
    const std::size_t n = keys.size() / len;
    if (recno == n + 1) {
        keys.insert(keys.end(), k, k + len);
    } else {
        // An unchanged key returns before `changed` is set. The old entry is found through the old
        // key, so it must be removed before the memcpy overwrites that key.
        if (std::memcmp(key(recno), k, len) == 0) return;
        const std::size_t at = position(recno);
        if (at != std::string::npos) sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(at));
        std::memcpy(keys.data() + (recno - 1) * len, k, len);
    }
    // The record is not in `sorted` at this point, so this search places it by its new key and
    // number.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), recno,
                                     [this, k, len](std::uint32_t a, std::uint32_t r) {
                                         const int c = std::memcmp(key(a), k, len);
                                         return c != 0 ? c < 0 : a < r;
                                     });
    sorted.insert(it, recno);
    changed = true;
}

std::vector<std::uint8_t> Order::next_image() {
    std::vector<const char*> ptrs(sorted.size());
    // ptrs and sorted run in the same key order, so each key is paired with its record number.
    for (std::size_t i = 0; i < sorted.size(); ++i) ptrs[i] = key(sorted[i]);
    ntx::Header h = header;
    // Only the copy gets the new counter, which wraps from 65535 to 0; `header` keeps the old one.
    h.version = static_cast<std::uint16_t>(h.version + 1);
    return ntx::build_file(h, ptrs.data(), sorted.data(), sorted.size());
}

std::string key_bytes(const Value& v, int key_length) {
    std::string out;
    if (const auto* d = std::get_if<date::Date>(&v)) {
        out = date::to_dbf(*d);
    } else {
        // Field texts always convert back: every byte has its character.
        out = text::from_utf8(std::get<std::string>(v)).value_or(std::string());
    }
    // The bytes are blank-filled when short and cut when long. Text that fails to convert becomes
    // all blanks.
    out.resize(static_cast<std::size_t>(key_length), ' ');
    return out;
}

}  // namespace table::detail
