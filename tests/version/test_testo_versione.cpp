// SPDX-License-Identifier: MIT
// The version text on its own: the form check counts characters, and the
// advance works on the table's bytes whatever their number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "version/testo_versione.h"

namespace {

using version::TestoVersione;

std::string numero(int posizione) {
    return "Il carattere nr. " + std::to_string(posizione) +
           " della stringa deve esprimere un numero.";
}

TEST(TestoVersione, FormCheckCountsCharactersNotBytes) {
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::string> messaggio;
    };
    const Case cases[] = {
        {"well formed", "01.00a", std::nullopt},
        // Each "✓" is three bytes of UTF-8 and no Windows-1252 character:
        // by characters position 4 holds "0" and position 5 the second "✓";
        // by bytes position 4 would be inside the first.
        {"characters outside the code page",
         "11\xE2\x9C\x93"
         "0\xE2\x9C\x93"
         "a",
         numero(5)},
        {"outside the code page in a digit's place",
         "1\xE2\x9C\x93"
         ".00a",
         numero(2)},
        {"an accented letter is one character",
         "\xC3\xA9"
         "1.00a",
         numero(1)},
        {"six characters of more bytes", "01.0\xC3\xA8\xC3\xA8", numero(5)},
        {"malformed UTF-8 is one character a byte", "01.00\xFF",
         "Il carattere nr. 6 della stringa deve essere una lettera minuscola."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestoVersione::da_utf8(c.utf8).difetto_di_forma(), c.messaggio);
    }
}

// Tables of another program may hold a version field of another width: the
// parts that are missing stay missing.
TEST(TestoVersione, AdvanceOnTextsOfOtherLengths) {
    struct Case {
        const char* what;
        std::string byte;
        std::string ricomposta;
        std::string avanzata;
    };
    const Case cases[] = {
        {"six bytes", " 1.09z", " 1.09z", " 1.10a"},
        {"no letter", " 1.09", " 1.09", std::string(" 1.09\x01", 6)},
        {"major only", "ab", "ab.", std::string("ab.\x01", 4)},
        {"empty", "", ".", std::string(".\x01", 2)},
        {"longer than six", " 2.34xyz", " 2.34x", " 2.34y"},
        {"letter at the top of the code page", std::string(" 1.00\xFF", 6), " 1.00\xFF",
         std::string(" 1.00\0", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestoVersione t = TestoVersione::da_byte(c.byte);
        EXPECT_EQ(t.ricomposta().byte(), c.ricomposta);
        EXPECT_EQ(t.avanzata().byte(), c.avanzata);
    }
}

TEST(TestoVersione, KeepsTheTablesBytesBetweenUtf8AndBack) {
    const std::string byte = " 1.00\xE9";  // é in Windows-1252
    const TestoVersione t = TestoVersione::da_byte(byte);
    EXPECT_EQ(t.utf8(), " 1.00\xC3\xA9");
    EXPECT_EQ(TestoVersione::da_utf8(t.utf8()), t);
    EXPECT_TRUE(TestoVersione::da_byte(" \t\r\n  ").vuota());
    EXPECT_FALSE(TestoVersione::da_byte("     a").vuota());
}

}  // namespace
