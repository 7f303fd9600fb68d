// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace {

// Every byte from 0 to 255 goes to UTF-8 and back unchanged, control bytes included, so the
// conversion has no byte it cannot map.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const auto back = text::from_utf8(text::to_utf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, AccentedLettersAndHighBytes) {
    struct Case {
        const char* utf8;
        std::string cp1252;
    } const cases[] = {
        {"età", "et\xE0"}, {"più", "pi\xF9"}, {"MENÙ", "MEN\xD9"}, {"€", "\x80"}, {"Œ", "\x8C"},
        {"…", "\x85"},     {"Èva", "\xC8va"}, {"ÿ", "\xFF"},       {"", ""},
    };
    // Each case is checked in both directions, and the empty string maps to the empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(text::to_utf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(text::from_utf8(c.utf8), c.cp1252) << c.utf8;
    }
}

// from_utf8 returns no value when a character has no single byte or the UTF-8 sequence is cut;
// representable answers the same question for one code point.
TEST(Cp1252, CharactersItCannotHoldAreRefused) {
    EXPECT_FALSE(text::from_utf8("猫").has_value());
    EXPECT_FALSE(text::from_utf8("Ā").has_value());     // U+0100
    EXPECT_FALSE(text::from_utf8("\xC3").has_value());  // cut UTF-8 sequence
    EXPECT_FALSE(text::representable(U'猫'));
    EXPECT_TRUE(text::representable(U'€'));
}

// trim drops leading blanks, tabs, CR and LF, but at the end it drops blanks only: "Tom \t " loses
// its last blank and stops at the tab.
TEST(Trim, LeadingWhitespaceAndTrailingBlanksGoATrailingTabStays) {
    EXPECT_EQ(text::trim("  Tom  "), "Tom");
    EXPECT_EQ(text::trim("\t\r\n Tom"), "Tom");
    EXPECT_EQ(text::trim("Tom\t"), "Tom\t");
    EXPECT_EQ(text::trim("Tom \t "), "Tom \t");
    EXPECT_EQ(text::trim("     "), "");
    EXPECT_EQ(text::trim_right("  a  "), "  a");
}

// Only blanks, tabs, CR and LF count as empty; another control byte such as \x01 makes the string
// non-empty.
TEST(IsEmpty, OnlyBlanksTabsCrLf) {
    EXPECT_TRUE(text::is_empty(""));
    EXPECT_TRUE(text::is_empty(" \t\r\n"));
    EXPECT_FALSE(text::is_empty(" a "));
    EXPECT_FALSE(text::is_empty("\x01"));
}

// val skips leading blanks and reads the longest number that follows. "1.5x" gives 1.5 and "
// 1.00a" gives 1, while "ab", "0a" and the empty string give 0.
TEST(Val, ReadsLikeTheRuntime) {
    struct Case {
        const char* in;
        double out;
    } const cases[] = {
        {"1 ", 1}, {"ab", 0},     {"  42", 42}, {"00", 0}, {"99", 99}, {" 5", 5},
        {"5 ", 5}, {"1.5x", 1.5}, {"-3", -3},   {"", 0},   {"0a", 0},  {" 1.00a", 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(text::val(c.in), c.out) << c.in;
}

// The number is right-aligned to the picture's width; one that does not fit fills the width with
// asterisks, so 1000 in "999" gives "***".
TEST(Transform, RightAlignedInThePicture) {
    EXPECT_EQ(text::transform(1, "999"), "  1");
    EXPECT_EQ(text::transform(100, "999"), "100");
    EXPECT_EQ(text::transform(7, "9"), "7");
    EXPECT_EQ(text::transform(1000, "999"), "***");
}

// upper also changes the accented and other Windows-1252 letters that have an upper-case form,
// while ÷, ß, digits and punctuation stay as they are.
TEST(Upper, Windows1252Letters) {
    EXPECT_EQ(text::upper("Birba"), "BIRBA");
    EXPECT_EQ(text::upper("èva ÿ œ š ž"), "ÈVA Ÿ Œ Š Ž");
    EXPECT_EQ(text::upper("÷ß1-"), "÷ß1-");
    EXPECT_EQ(text::upper("gattini.old.exe"), "GATTINI.OLD.EXE");
}

// Names matched without regard to case change only their ASCII letters: an
// accented letter, or a byte of a multi-byte character, is a different name.
TEST(AsciiCase, OnlyAsciiLettersChange) {
    struct Case {
        const char* what;
        const char* in;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"letters", "Mici->nome", "MICI->NOME", "mici->nome"},
        {"edges of the alphabet", "@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
        {"accented letters stay", "perché È", "PERCHé È", "perché È"},
        {"Windows-1252 bytes stay", "\xE9\xC9\xFF", "\xE9\xC9\xFF", "\xE9\xC9\xFF"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::upper_ascii(c.in), c.upper);
        EXPECT_EQ(text::lower_ascii(c.in), c.lower);
    }
}

// Lengths must match, so a trailing blank makes names differ; accented letters are compared as
// they are, so "è" is not "È".
TEST(AsciiCase, EqualIgnoringCase) {
    EXPECT_TRUE(text::equal_ignoring_case("twbrowse", "TWBrowse"));
    EXPECT_TRUE(text::equal_ignoring_case("", ""));
    EXPECT_FALSE(text::equal_ignoring_case("MICI", "MICI "));
    EXPECT_FALSE(text::equal_ignoring_case("MICI", "MICO"));
    EXPECT_FALSE(text::equal_ignoring_case("è", "È"));
    // "@" and "`" sit one below "A" and "a": no fold by a blind +32.
    EXPECT_FALSE(text::equal_ignoring_case("@", "`"));
    EXPECT_FALSE(text::equal_ignoring_case("[", "{"));
}

// length and left count characters rather than bytes; left returns the whole string when it is
// shorter than asked.
TEST(Length, CountsCharactersNotBytes) {
    EXPECT_EQ(text::length("età"), 3u);
    EXPECT_EQ(text::left("età gatto", 3), "età");
    EXPECT_EQ(text::left("ab", 5), "ab");
}

}  // namespace
