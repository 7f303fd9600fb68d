// SPDX-License-Identifier: MIT
// Texts: Windows-1252 conversion, trimming, emptiness, numbers and pictures,
// upper-casing. The program works in UTF-8; tables store Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text {

// Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1 controls
// of the same value, so every byte string survives a round trip.
std::string to_utf8(std::string_view cp1252);

// UTF-8 to Windows-1252 bytes; nullopt when the text holds a character that
// Windows-1252 cannot hold, or is not valid UTF-8.
std::optional<std::string> from_utf8(std::string_view utf8);

// True when the code point has a Windows-1252 byte.
bool representable(char32_t code_point);

// The system's trimming: leading blanks, tabs, line feeds and carriage
// returns, and trailing blanks, removed. A trailing tab stays.
std::string trim(std::string_view s);

// Trailing blanks removed.
std::string trim_right(std::string_view s);

// True when the text holds nothing but blanks, tabs, carriage returns and
// line feeds (the empty text included).
bool is_empty(std::string_view s);

// Numeric value of a text: leading blanks skipped, an optional sign, digits
// with at most one decimal point; reading stops at the first character that
// cannot continue the number; no digits gives 0 («1 » is 1, «ab» is 0).
double val(std::string_view s);

// A whole number formatted with a picture of "9"s: as many characters as the
// picture, right-aligned, blanks in front; a number too wide for the picture
// gives asterisks, as wide as the picture.
std::string transform(long long n, std::string_view picture);

// Upper-casing over the Windows-1252 repertoire (a-z, the accented letters,
// š, œ, ž, ÿ); every other character is left as it is.
std::string upper(std::string_view utf8);

// ASCII letter case: only "a".."z" and "A".."Z" change; every other byte,
// including each byte of a multi-byte character, stays as it is. Names that
// the system matches without regard to case (aliases, fields, tags, window
// classes, font faces, resource keywords, verbs) go through these.
constexpr char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string upper_ascii(std::string_view s);
std::string lower_ascii(std::string_view s);

// True when the two texts differ at most in the letter case of ASCII letters.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Number of characters (code points) of a UTF-8 text.
std::size_t length(std::string_view utf8);

// The first n characters (code points) of a UTF-8 text.
std::string left(std::string_view utf8, std::size_t n);

}  // namespace text
