// SPDX-License-Identifier: MIT
#include "platform/table/ntx.h"

#include <algorithm>
#include <cstring>

#include "platform/table/bytes.h"

namespace table::ntx {
namespace {

using bytes::get16;
using bytes::get32;
using bytes::put16;
using bytes::put32;

// The text ends at the first zero byte; when none of the n bytes is zero, all n are taken.
std::string zero_terminated(const std::uint8_t* p, std::size_t n) {
    std::size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Pages needed on one level of the tree to hold `c` keys, when the keys
// between two pages move up to the level above.
std::size_t pages_for(std::size_t c, std::size_t most) {
    // With p pages on a level, the p - 1 keys between them rise, so p pages hold c - (p - 1) keys
    // at most `most` each, which needs c + 1 <= p * (most + 1); for most = 2 and c = 7 that is 3
    // pages.
    if (c <= most) return 1;
    return (c + 1 + most) / (most + 1);  // ceil((c + 1) / (most + 1))
}

}  // namespace

// A page holds its count, m + 1 item offsets and m + 1 items, 2 + (m + 1) * (key_length + 10)
// bytes, which the division keeps within 1024. For key length 8: 1022 / 18 = 56, so m = 55,
// lowered to 54; key length 10 gives 50, kept as it is.
int max_keys(int key_length) {
    int m = (kPageSize - 2) / (key_length + 10) - 1;
    if (m > 2 && m % 2 == 1) --m;
    return m;
}

// The page starts zero-filled, so the order name and custom flag stay zero, and each text, cut to
// 255 bytes, keeps a zero inside its 256-byte field.
std::array<std::uint8_t, kPageSize> header_page(const Header& h) {
    std::array<std::uint8_t, kPageSize> p{};
    const int most = max_keys(h.key_length);
    put16(&p[0], kSignature);
    put16(&p[2], h.version);
    put32(&p[4], h.root);
    put32(&p[8], h.free_page);
    put16(&p[12], static_cast<unsigned>(h.key_length + 8));
    put16(&p[14], static_cast<unsigned>(h.key_length));
    put16(&p[16], static_cast<unsigned>(h.key_decimals));
    put16(&p[18], static_cast<unsigned>(most));
    put16(&p[20], static_cast<unsigned>(most / 2));
    std::memcpy(&p[kOffsetKeyExpression], h.expression.data(),
                std::min<std::size_t>(h.expression.size(), kExpressionSize - 1));
    p[kOffsetUnique] = h.unique ? 1 : 0;
    p[kOffsetDescending] = h.descending ? 1 : 0;
    std::memcpy(&p[kOffsetCondition], h.condition.data(),
                std::min<std::size_t>(h.condition.size(), kExpressionSize - 1));
    return p;
}

// A file whose item size, most keys or half differ from those computed from the key length is
// refused. *out is written only on Ok. Root and free page are taken unchecked.
ReadResult parse_header(const std::uint8_t* page, std::int64_t file_length, Header* out) {
    if (file_length < kPageSize) return ReadResult::TooShort;
    if (get16(page) != kSignature) return ReadResult::BadSignature;
    Header h;
    h.version = static_cast<std::uint16_t>(get16(page + 2));
    h.root = get32(page + 4);
    h.free_page = get32(page + 8);
    const int item_size = static_cast<int>(get16(page + 12));
    h.key_length = static_cast<int>(get16(page + 14));
    h.key_decimals = static_cast<int>(get16(page + 16));
    const int most = static_cast<int>(get16(page + 18));
    const int half = static_cast<int>(get16(page + 20));
    if (h.key_length < 1 || h.key_length > kMaxKeyLength || item_size != h.key_length + 8 ||
        most != max_keys(h.key_length) || half != most / 2) {
        return ReadResult::BadSizes;
    }
    h.expression = zero_terminated(page + kOffsetKeyExpression, kExpressionSize);
    h.unique = page[kOffsetUnique] != 0;
    h.descending = page[kOffsetDescending] != 0;
    h.condition = zero_terminated(page + kOffsetCondition, kExpressionSize);
    *out = std::move(h);
    return ReadResult::Ok;
}

std::vector<std::uint8_t> build_file(Header h, const char* const* keys, const std::uint32_t* recnos,
                                     std::size_t count) {
    const std::size_t most = static_cast<std::size_t>(max_keys(h.key_length));
    const std::size_t item_size = static_cast<std::size_t>(h.key_length) + 8;
    // Items start after the key count and the most + 1 offsets; for most = 50 that is byte 104.
    const std::size_t items_at = 2 + 2 * (most + 1);

    // One page of a level: its keys (indexes into the sorted keys) and the
    // pages below it (indexes into the level below).
    struct Node {
        std::vector<std::size_t> keys;
        std::size_t first_child = 0;  // the level below's pages first_child..first_child+k
        std::uint32_t offset = 0;
    };
    std::vector<std::vector<Node>> levels;

    // Level 0 holds every key; the keys between two of its pages rise to
    // the next level, until one page (the root) holds what is left. Keys are
    // spread evenly, so every page but the root holds at least half of the
    // most keys.
    std::vector<std::size_t> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = i;
    // For most = 2 and seven keys, three leaves take keys 0-1, 3-4 and 6, and keys 2 and 5 rise.
    // The next pass puts both of them in one root page over the three leaves.
    for (;;) {
        const std::size_t c = items.size();
        const std::size_t p = pages_for(c, most);
        // These are the keys that stay on this level. They are shared out evenly, and the first
        // `extra` pages take one more.
        const std::size_t in_pages = c - (p - 1);
        const std::size_t base = in_pages / p;
        const std::size_t extra = in_pages % p;
        std::vector<Node> level(p);
        std::vector<std::size_t> risen;
        std::size_t at = 0;
        std::size_t child = 0;
        for (std::size_t j = 0; j < p; ++j) {
            const std::size_t k = base + (j < extra ? 1 : 0);
            level[j].keys.assign(items.begin() + static_cast<std::ptrdiff_t>(at),
                                 items.begin() + static_cast<std::ptrdiff_t>(at + k));
            // Page j with k keys owns the next k + 1 pages of the level below. A level's pages own
            // c + 1 pages in all, which is the page count of the level below. On the leaf level
            // this value is never read.
            level[j].first_child = child;
            child += k + 1;
            at += k;
            if (j + 1 < p) risen.push_back(items[at++]);
        }
        levels.push_back(std::move(level));
        if (p == 1) break;
        items = std::move(risen);
    }

    // Page 0 is the header. Leaves are numbered first and the root last, and each page lies at its
    // number times 1024.
    std::size_t pages = 1;
    for (auto& level : levels) {
        for (Node& n : level) n.offset = static_cast<std::uint32_t>(kPageSize * pages++);
    }
    std::vector<std::uint8_t> file(kPageSize * pages, 0);
    for (std::size_t l = 0; l < levels.size(); ++l) {
        for (const Node& n : levels[l]) {
            std::uint8_t* page = file.data() + n.offset;
            put16(page, static_cast<unsigned>(n.keys.size()));
            // All most + 1 offsets are listed, used or not, so each item sits at a fixed place.
            for (std::size_t i = 0; i <= most; ++i) {
                put16(page + 2 + 2 * i, static_cast<unsigned>(items_at + i * item_size));
            }
            for (std::size_t i = 0; i <= n.keys.size(); ++i) {
                std::uint8_t* item = page + items_at + i * item_size;
                // Leaves keep the zero lower-page offset from the zero fill.
                if (l > 0) put32(item, levels[l - 1][n.first_child + i].offset);
                if (i < n.keys.size()) {
                    put32(item + 4, recnos[n.keys[i]]);
                    std::memcpy(item + 8, keys[n.keys[i]], static_cast<std::size_t>(h.key_length));
                }
            }
        }
    }
    // The last level built is the root. A file written whole has no free pages.
    h.root = levels.back().front().offset;
    h.free_page = 0;
    const auto head = header_page(h);
    std::memcpy(file.data(), head.data(), head.size());
    return file;
}

}  // namespace table::ntx
