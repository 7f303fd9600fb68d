// SPDX-License-Identifier: MIT
// One order of a table: the keys of every record, kept sorted in memory
// (byte by byte on unsigned values, equal keys by record number), and the
// NTX file it is written to whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/engine.h"
#include "platform/table/file.h"
#include "platform/table/ntx.h"

namespace table::detail {

class Order {
  public:
    std::string tag;   // the bag's base name, upper-case
    std::string path;  // the bag's file
    io::File file;
    ntx::Header header;              // expression, flags and version counter
    std::function<Value()> closure;  // the key as the creator gave it, if any
    int field = -1;                  // else the key is this field of the record
    int key_length = 0;

    // Keys of records 1..n and the record numbers in key order. Until
    // `built`, neither is filled: the order is read from the records the
    // first time it is needed.
    std::vector<char> keys;
    std::vector<std::uint32_t> sorted;
    bool built = false;
    bool changed = false;  // differs from what the file holds

    std::size_t size() const { return sorted.size(); }
    const char* key(std::uint32_t recno) const {
        return keys.data() + static_cast<std::size_t>(recno - 1) * key_length;
    }

    // Takes the keys of records 1..n (n = keys.size() / key_length) and sorts them.
    void sort_all();
    // Position of the record in key order, or npos.
    std::size_t position(std::uint32_t recno) const;
    // First position whose key, cut to the prefix's length, is not below it.
    std::size_t lower_bound_prefix(std::string_view prefix) const;
    // Record recno takes key `k` (key_length bytes); recno may be the next
    // new one (n + 1).
    void set_key(std::uint32_t recno, const char* k);
    // The file image with the version counter one up.
    std::vector<std::uint8_t> next_image();
};

// The key bytes of a value: text in Windows-1252 cut or blank-filled to the
// length, a date as YYYYMMDD.
std::string key_bytes(const Value& v, int key_length);

}  // namespace table::detail
