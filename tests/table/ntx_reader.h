// SPDX-License-Identifier: MIT
// A minimal reader of NTX files written from the published page layout, kept
// apart from the engine's writer: it walks the key tree from the root page
// and reports the keys in tree order, checking the page structure on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support.h"

namespace table_test {

struct NtxEntry {
    std::string key;
    std::uint32_t recno = 0;
};

struct NtxWalk {
    std::vector<NtxEntry> entries;
    std::vector<std::string> problems;  // empty for a well-formed tree
    int leaf_depth = -1;
};

inline void walk_page(const std::vector<std::uint8_t>& f, std::uint32_t offset, int depth,
                      bool root, NtxWalk& w) {
    const unsigned key_len = le16(f, 14);
    const unsigned most = le16(f, 18);
    const unsigned half = le16(f, 20);
    if (offset % 1024 != 0 || offset == 0 || offset + 1024 > f.size()) {
        w.problems.push_back("page offset " + std::to_string(offset) + " outside the file");
        return;
    }
    if (depth > 32) {
        w.problems.push_back("tree too deep");
        return;
    }
    const unsigned count = le16(f, offset);
    if (count > most) w.problems.push_back("page holds more than the most keys");
    if (!root && count < half) w.problems.push_back("non-root page under half full");
    const auto item = [&](unsigned i) { return offset + le16(f, offset + 2 + 2 * i); };
    for (unsigned i = 0; i <= count; ++i) {
        if (item(i) + 8 + key_len > offset + 1024) {
            w.problems.push_back("item outside its page");
            return;
        }
    }
    const bool leaf = le32(f, item(0)) == 0;
    if (leaf) {
        if (w.leaf_depth < 0) w.leaf_depth = depth;
        if (w.leaf_depth != depth) w.problems.push_back("leaves at different depths");
    }
    for (unsigned i = 0; i <= count; ++i) {
        const std::uint32_t lower = le32(f, item(i));
        if ((lower == 0) != leaf) w.problems.push_back("mixed leaf and inner items");
        if (lower != 0) walk_page(f, lower, depth + 1, false, w);
        if (i < count) {
            NtxEntry e;
            e.recno = le32(f, item(i) + 4);
            e.key.assign(reinterpret_cast<const char*>(&f[item(i) + 8]), key_len);
            w.entries.push_back(e);
        }
    }
}

inline NtxWalk walk_ntx(const std::vector<std::uint8_t>& f) {
    NtxWalk w;
    if (f.size() < 1024 || f.size() % 1024 != 0) {
        w.problems.push_back("file not a whole number of pages");
        return w;
    }
    walk_page(f, le32(f, 4), 0, true, w);
    return w;
}

}  // namespace table_test
