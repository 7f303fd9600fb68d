// SPDX-License-Identifier: MIT
#include "platform/text/text.h"

#include <array>
#include <cstdint>

namespace text {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
// Undefined bytes map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// A sentinel above the largest Unicode code point (0x10FFFF), so it never equals a decoded
// character; next_code_point returns it for malformed input, and from_utf8 and upper test for it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// One table of 256 entries: byte -> code point.
constexpr std::array<char32_t, 256> make_table() {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        // For example, byte 0x41 maps to 0x41, byte 0xE9 to 0xE9, and byte 0x80 to kHigh[0].
        t[b] = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<char32_t>(b);
    }
    return t;
}
// Evaluated at compile time, so to_utf8 decodes each byte with a single index.
constexpr std::array<char32_t, 256> kTable = make_table();

// The inverse of kTable, with -1 when Windows-1252 has no byte for the code point. Code points in
// kHigh are found by a linear search. So U+0081 is found at index 1 and gives 0x81, while U+0080
// is not in kHigh and gives -1.
int byte_of(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return 0x80 + i;
    }
    return -1;
}

// The code point's range picks 1 to 4 bytes. For example, 0x20AC is below 0x10000, so it takes the
// three-byte branch: 0xE0|0x2, 0x80|0x02 and 0x80|0x2C, which is E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the code point at s[i], advancing i; kInvalid for a malformed sequence.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    // Precondition: i < s.size(). On kInvalid, i has passed the lead byte and any continuation
    // bytes already accepted, but not the byte that broke the sequence, so a caller can resume
    // there.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    // The lead byte's high bits give the sequence length and its low bits the first payload bits.
    // A stray continuation byte (10xxxxxx) or a byte from 0xF8 up falls to the else branch.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return kInvalid;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return kInvalid;
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return kInvalid;
        // Each continuation byte adds six bits. For C3 A9 the payload starts at 0x03, then (0x03
        // << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

// ASCII goes through upper_ascii. The Latin-1 lower-case letters drop by 32, so 0xE9 becomes 0xC9.
// The switch maps 0xFF and the three lower-case letters from kHigh to their capitals.
char32_t upper_code_point(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(upper_ascii(static_cast<char>(cp)));
    // 0xF7 lies inside the range but has no case, so it is excluded. 0xDF is below the range and
    // stays as it is.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    switch (cp) {
        case 0xFF:
            return 0x178;
        case 0x161:
            return 0x160;
        case 0x153:
            return 0x152;
        case 0x17E:
            return 0x17D;
        default:
            return cp;
    }
}

// The one whitespace set shared by trim's leading side and is_empty; trailing trims test only for
// a blank.
bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string to_utf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    // Bytes are read as unsigned so that 0x80 and above index 128 to 255. Each byte expands to one
    // to three UTF-8 bytes, so reserve covers only the one-byte case.
    for (char c : cp1252) append_utf8(out, kTable[static_cast<unsigned char>(c)]);
    return out;
}

std::optional<std::string> from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // The first malformed sequence or unrepresentable character returns nullopt, and the bytes
    // converted so far are discarded. Empty input gives an empty string.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = next_code_point(utf8, i);
        if (cp == kInvalid) return std::nullopt;
        const int b = byte_of(cp);
        if (b < 0) return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

bool representable(char32_t code_point) { return byte_of(code_point) >= 0; }

std::string trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && is_leading_space(s[begin])) ++begin;
    // end never passes begin, so text made only of whitespace gives an empty string. For example,
    // tab, blank, "ab", tab, blank becomes "ab" followed by the tab.
    std::size_t end = s.size();
    while (end > begin && s[end - 1] == ' ') --end;
    return std::string(s.substr(begin, end - begin));
}

std::string trim_right(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return std::string(s.substr(0, end));
}

// True exactly when trim(s) would be empty, without building the string.
bool is_empty(std::string_view s) {
    for (char c : s) {
        if (!is_leading_space(c)) return false;
    }
    return true;
}

// For example, "  -12.5x" skips two blanks, takes the sign, builds 12, switches to fractions at
// the point (scale 0.1), adds 0.5 and stops at x, giving -12.5. Only blanks are skipped in front,
// so a leading tab gives 0.
double val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    double value = 0;
    double scale = 0;  // 0 before the decimal point, else the place value
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

// Only the picture's length is used. 42 with "9999" gives two blanks and "42"; 1234 with "999"
// gives "***". The minus sign counts toward the width, so -5 with "9" gives "*".
std::string transform(long long n, std::string_view picture) {
    const std::size_t width = picture.size();
    std::string digits = std::to_string(n);
    if (digits.size() > width) return std::string(width, '*');
    return std::string(width - digits.size(), ' ') + digits;
}

// Invalid UTF-8 is not rejected. The bytes that next_code_point consumed before failing are copied
// unchanged, and decoding resumes at the byte that broke the sequence. So a lone 0xC3 before 'a'
// stays 0xC3, and the 'a' becomes 'A'.
std::string upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = next_code_point(utf8, i);
        if (cp == kInvalid) {
            out.append(utf8.substr(start, i - start));
        } else {
            append_utf8(out, upper_code_point(cp));
        }
    }
    return out;
}

// Counts each byte that is not a continuation byte (10xxxxxx). "più" has four bytes and counts 3.
std::size_t length(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Cuts just before the lead byte of character n+1. With "più" and n = 2, index 2 is reached with
// count 2, giving "pi". n = 0 gives an empty string, and n at or past the length gives the whole
// text.
std::string left(std::string_view utf8, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (count == n) return std::string(utf8.substr(0, i));
            ++count;
        }
    }
    return std::string(utf8);
}

std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

// Sizes are compared first, then bytes after ASCII upper-casing, so "é" and "É" differ.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

}  // namespace text
