// SPDX-License-Identifier: MIT
// The human-age comparison of line 3: its boundaries by age in days, the rows
// of the first year by their spans of days, and the rows of the later years
// against the rule they follow.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/anni_umani.h"
#include "app/eta.h"
#include "platform/date/date.h"
#include "platform/text/text.h"

namespace {

const std::string P = "... e se fosse un essere umano avrebbe più o meno ";
const std::string kCentenario = "... e se fosse un essere umano sarebbe un centenario!";
const std::string kPiuDiCento = "... e se fosse un essere umano avrebbe più di cent'anni!";
const std::string kMatusalemme =
    "... ed se fosse un essere umano avrebbe gli anni di Matusalemme!...";

// Line 3 for a cat of `giorni` days, through the whole computation.
std::string riga3(long long giorni) {
    const date::Date oggi = date::from_ymd(2026, 12, 14);
    const app::EsitoEta esito =
        app::calcola_righe("Birba", oggi - static_cast<date::Date>(giorni), oggi);
    EXPECT_TRUE(std::holds_alternative<app::RigheEta>(esito));
    return std::holds_alternative<app::RigheEta>(esito) ? std::get<app::RigheEta>(esito).riga3
                                                        : std::string("<refused>");
}

struct Bordo {
    const char* nome;
    long long giorni;
    std::string testo;
};

void PrintTo(const Bordo& b, std::ostream* os) { *os << b.nome; }

class Boundaries : public ::testing::TestWithParam<Bordo> {};

TEST_P(Boundaries, LineThree) { EXPECT_EQ(riga3(GetParam().giorni), GetParam().testo); }

INSTANTIATE_TEST_SUITE_P(
    Table, Boundaries,
    ::testing::Values(
        Bordo{"BornToday", 0, ""}, Bordo{"ThirtyDays", 30, ""},
        Bordo{"OneMonth", 31, P + "4 mesi!"}, Bordo{"OneMonthFifteenDays", 46, P + "4 mesi!"},
        Bordo{"OneMonthSixteenDays", 47, P + "8 mesi!"},
        Bordo{"TwoMonthsFifteenDays", 76, P + "1 anno!"},
        Bordo{"TwoMonthsSixteenDays", 77, P + "2 anni!"},
        Bordo{"NineMonthsFifteenDays", 289, P + "16 anni!"},
        Bordo{"NineMonthsSixteenDays", 290, P + "16 anni e 1/2!"},
        Bordo{"TenMonthsFirst", 305, P + "17 anni!"}, Bordo{"TenMonthsLast", 334, P + "17 anni!"},
        Bordo{"ElevenMonthsFirst", 335, P + "17 anni e 1/2!"},
        Bordo{"ElevenMonthsLast", 365, P + "17 anni e 1/2!"}, Bordo{"OneYear", 366, P + "18 anni!"},
        Bordo{"OneYearElevenMonths", 730, P + "24 anni!"}, Bordo{"TwoYears", 731, P + "25 anni!"},
        Bordo{"TwoYearsTwoMonths", 821, P + "25 anni!"},
        Bordo{"TwoYearsThreeMonths", 822, P + "26 anni!"},
        Bordo{"NineteenYearsElevenMonths", 7304, P + "96 anni!"},
        Bordo{"TwentyYears", 7305, P + "97 anni!"},
        Bordo{"TwentyYearsTwoMonths", 7396, P + "97 anni!"},
        Bordo{"TwentyYearsThreeMonths", 7397, kMatusalemme},
        Bordo{"LastBeforeTwentyOne", 7670, kMatusalemme},
        Bordo{"TwentyOneYearsFirst", 7671, kCentenario},
        Bordo{"TwentyOneYearsLast", 8035, kCentenario}, Bordo{"TwentyTwoYears", 8036, kPiuDiCento},
        Bordo{"LastBeforeTwentyFive", 9131, kPiuDiCento},
        Bordo{"TwentyFiveYears", 9132, kMatusalemme},
        Bordo{"FortyThousandDays", 40000, kMatusalemme}, Bordo{"EmptyDate", 2461389, kMatusalemme}),
    [](const auto& info) { return std::string(info.param.nome); });

// The first year: which ages in days reach each of the rows 1 to 21.
TEST(HumanAge, FirstYearRowsBySpanOfDays) {
    struct Span {
        int riga;
        long long da, a;
    };
    const Span spans[] = {{1, 0, 30},     {2, 31, 46},    {3, 47, 60},    {4, 61, 76},
                          {5, 77, 91},    {6, 92, 107},   {7, 108, 121},  {8, 122, 137},
                          {9, 138, 152},  {10, 153, 168}, {11, 169, 182}, {12, 183, 198},
                          {13, 199, 213}, {14, 214, 229}, {15, 230, 243}, {16, 244, 259},
                          {17, 260, 273}, {18, 274, 289}, {19, 290, 304}, {20, 305, 334},
                          {21, 335, 365}};
    long long atteso = 0;
    for (const Span& s : spans) {
        ASSERT_EQ(s.da, atteso) << "spans leave a gap";
        for (long long g = s.da; g <= s.a; ++g) {
            const app::ValoriEta v = app::valori_eta(g);
            EXPECT_EQ(app::righe_anni_umani(v.anni, v.mesi, v.resto),
                      (std::vector<int>{s.riga, app::kRigheAnniUmani}))
                << "days " << g;
        }
        atteso = s.a + 1;
    }
}

// Years 1 to 20 do not look at the days: the second year counts 18, 19, then
// one human year for each two months; years 2 to 19 count four a year, one a
// quarter, from 25; year 20 has 97 for its first quarter only.
TEST(HumanAge, LaterYearsFollowTheirRule) {
    for (long long anni = 1; anni <= 20; ++anni) {
        for (long long mesi = 0; mesi <= 11; ++mesi) {
            long long umani = 0;
            if (anni == 1) {
                umani = mesi == 0 ? 18 : mesi == 1 ? 19 : 20 + (mesi - 2) / 2;
            } else if (anni < 20) {
                umani = 25 + 4 * (anni - 2) + mesi / 3;
            } else if (mesi < 3) {
                umani = 97;
            }
            const std::string atteso =
                umani > 0 ? P + std::to_string(umani) + " anni!" : kMatusalemme;
            for (long long giorni : {0, 15, 16, 30}) {
                EXPECT_EQ(app::ANNI_UMANI(anni, mesi, giorni), atteso)
                    << anni << " years " << mesi << " months " << giorni << " days";
            }
        }
    }
}

TEST(HumanAge, RowsBeyondTwentyYears) {
    for (long long mesi : {0, 6, 11}) {
        EXPECT_EQ(app::ANNI_UMANI(21, mesi, 30), kCentenario);
        for (long long anni : {22, 23, 24}) EXPECT_EQ(app::ANNI_UMANI(anni, mesi, 0), kPiuDiCento);
        for (long long anni : {25, 26, 100, 6738, 1000000000})
            EXPECT_EQ(app::ANNI_UMANI(anni, mesi, 0), kMatusalemme);
    }
}

// Which rows hold, and the texts' lengths, for every input the computation
// can give and then some: no two of rows 1 to 103 ever overlap, the last row
// always holds, and every text fits in 67 characters.
TEST(HumanAge, RowsNeverOverlap) {
    for (long long anni = 0; anni <= 30; ++anni) {
        for (long long mesi = 0; mesi <= 11; ++mesi) {
            for (long long giorni = 0; giorni <= 30; ++giorni) {
                const std::vector<int> righe = app::righe_anni_umani(anni, mesi, giorni);
                ASSERT_FALSE(righe.empty());
                ASSERT_EQ(righe.back(), app::kRigheAnniUmani);
                ASSERT_LE(righe.size(), 2u) << anni << "/" << mesi << "/" << giorni;
                ASSERT_LE(text::length(app::ANNI_UMANI(anni, mesi, giorni)), 67u);
            }
        }
    }
}

TEST(HumanAge, LongestTextIsSixtySevenCharacters) {
    EXPECT_EQ(text::length(kMatusalemme), 67u);
    EXPECT_EQ(text::length(P + "16 anni e 1/2!"), 64u);
    // "più" holds one Windows-1252 character, the byte 0xF9.
    EXPECT_EQ(text::from_utf8(P).value_or("").find('\xF9'), 41u);
}

}  // namespace
