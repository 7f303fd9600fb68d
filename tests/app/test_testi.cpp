// SPDX-License-Identifier: MIT
// The about and help texts: their lengths, openings, endings and the lines
// they break into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testi.h"
#include "felimetro/settings.h"
#include "platform/text/text.h"

namespace {

// The lines of a text broken at CR LF; a text that ends with CR LF gives an
// empty last line.
std::vector<std::string> righe(const std::string& t) {
    std::vector<std::string> out;
    std::string::size_type da = 0;
    for (;;) {
        const auto a = t.find("\r\n", da);
        if (a == std::string::npos) {
            out.push_back(t.substr(da));
            return out;
        }
        out.push_back(t.substr(da, a - da));
        da = a + 2;
    }
}

bool ha_cr_o_lf(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

TEST(HelpText, LengthOpeningAndEnding) {
    const std::string t = app::testo_aiuto();
    EXPECT_EQ(text::length(t), 981u);
    EXPECT_TRUE(text::from_utf8(t).has_value()) << "every character fits Windows-1252";
    EXPECT_EQ(t.rfind("CONFIGURAZIONE:\r\n\r\n", 0), 0u);
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(t.substr(t.size() - 6), "Enjoy.");
}

TEST(HelpText, EveryParagraphIsFollowedByAnEmptyLine) {
    const std::vector<std::string> l = righe(app::testo_aiuto());
    ASSERT_EQ(l.size(), 17u);  // nine paragraphs, eight empty lines between them
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_FALSE(ha_cr_o_lf(l[i])) << "a CR or LF outside a pair, line " << i;
        EXPECT_EQ(l[i].empty(), i % 2 == 1) << "line " << i << ": " << l[i];
    }
    EXPECT_EQ(l[0], "CONFIGURAZIONE:");
    EXPECT_EQ(l[8],
              "Fare lo stesso col campo a fianco per inserire la data di nascita in formato "
              "GG-MM-AA.");
    EXPECT_EQ(l[16], "Enjoy.");
}

TEST(AboutText, LengthOpeningAndEnding) {
    const std::string t = app::testo_info();
    // The program's own pieces hold 1,517 characters; the breeder's two
    // pieces come with three line breaks of their own.
    EXPECT_EQ(text::length(t), 1517u + text::length(settings::kCatteryPresentation) +
                                   text::length(settings::kBreedersSignature) + 6u);
    EXPECT_TRUE(text::from_utf8(t).has_value()) << "every character fits Windows-1252";
    EXPECT_EQ(t.rfind("IL COMPUTO DEL TEMPO:\r\n\r\n", 0), 0u);
    const std::string fine = "\r\nZENDRA'S CATTERY\r\n";
    ASSERT_GE(t.size(), fine.size());
    EXPECT_EQ(t.substr(t.size() - fine.size()), fine);
}

TEST(AboutText, LineStructure) {
    const std::vector<std::string> l = righe(app::testo_info());
    ASSERT_EQ(l.size(), 20u);
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_FALSE(ha_cr_o_lf(l[i])) << "a CR or LF outside a pair, line " << i;
    }
    EXPECT_EQ(l[0], "IL COMPUTO DEL TEMPO:");
    EXPECT_EQ(l[1], "");
    // The five sentences on how the age is counted: one line each, no empty
    // line between them, an empty line after the fifth.
    EXPECT_EQ(l[2].rfind("L'età viene ricavata", 0), 0u);
    EXPECT_EQ(l[3].rfind("Il calcolo degli anni è dato", 0), 0u);
    EXPECT_NE(l[3].find("365.25/12"), std::string::npos);
    EXPECT_EQ(l[4].rfind("Per questa ragione", 0), 0u);
    EXPECT_EQ(l[5].rfind("La cosa importante", 0), 0u);
    EXPECT_EQ(l[6].rfind("Detto questo", 0), 0u);
    EXPECT_EQ(l[7], "");
    EXPECT_EQ(l[8], "PUBBLICITA' ;-)");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l[10], settings::kCatteryPresentation);
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12].rfind("Venite a visitare il nostro sito", 0), 0u);
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[14].rfind("Nel frattempo speriamo", 0), 0u);
    EXPECT_EQ(l[15], "Quindi, in attesa di trovarvi sul nostro sito, vi salutiamo cordialmente!");
    EXPECT_EQ(l[16], "");
    EXPECT_EQ(l[17], settings::kBreedersSignature);
    EXPECT_EQ(l[18], "ZENDRA'S CATTERY");
    EXPECT_EQ(l[19], "");  // the final line break
}

}  // namespace
