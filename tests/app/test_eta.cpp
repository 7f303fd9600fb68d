// SPDX-License-Identifier: MIT
// The age lines: working values, the two refusals, line 1 and the steps of
// line 2, and a sweep over every age up to 40,000 days.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <variant>

#include "app/anni_umani.h"
#include "app/eta.h"
#include "platform/date/date.h"
#include "platform/text/text.h"

namespace {

using app::calcola_righe;
using app::Rifiuto;
using app::RigheEta;

// The program runs with "dd-mm-yy" and the 1980 epoch; the birthday greeting
// depends on the format, so every test here sets it and puts it back.
class Eta : public ::testing::Test {
  protected:
    // Saves the display settings before changing them, so that TearDown restores whatever the
    // process had. The member defaults are overwritten here before any test body runs.
    void SetUp() override {
        century_ = date::century();
        epoch_ = date::epoch();
        date::set_century(false);
        date::set_epoch(1980);
    }
    // Runs even after a failed ASSERT in the test body, so a failing case does not leave its
    // settings to the tests that follow.
    void TearDown() override {
        date::set_century(century_);
        date::set_epoch(epoch_);
    }

    // When the computation refused instead, a failure is recorded and a default RigheEta is
    // returned. The caller's later comparisons still run and report what differs.
    static RigheEta accettato(const app::EsitoEta& esito) {
        EXPECT_TRUE(std::holds_alternative<RigheEta>(esito));
        return std::holds_alternative<RigheEta>(esito) ? std::get<RigheEta>(esito) : RigheEta{};
    }
    // The counterpart of accettato for refusals, used by the Refusals cases.
    static Rifiuto rifiutato(const app::EsitoEta& esito) {
        EXPECT_TRUE(std::holds_alternative<Rifiuto>(esito));
        return std::holds_alternative<Rifiuto>(esito) ? std::get<Rifiuto>(esito) : Rifiuto{};
    }

  private:
    bool century_ = false;
    int epoch_ = 1900;
};

// On 29 February only a cat born on a 29 February can have its birthday, and
// no span of the table below reaches one, so no greeting gets in the way.
const date::Date kSenzaCompleanno = date::from_ymd(2028, 2, 29);

constexpr const char* kMatusalemme =
    "con oltre 25 anni é il Matusalemme dei gatti! (Meglio controllare la data)";

struct Span {
    const char* nome;
    long long giorni, settimane, anni, mesi, resto;
    const char* riga2;
};

// Lets gtest print the case's name instead of the struct's raw bytes when a case fails.
void PrintTo(const Span& s, std::ostream* os) { *os << s.nome; }

// Inherits the fixture, so each parameterised case also gets the fixed date settings.
class Spans : public Eta, public ::testing::WithParamInterface<Span> {};

TEST_P(Spans, WorkingValuesAndLineTwo) {
    const Span& s = GetParam();
    // The working values are checked straight from the day count, apart from any dates.
    const app::ValoriEta v = app::valori_eta(s.giorni);
    EXPECT_EQ(v.giorni, s.giorni);
    EXPECT_EQ(v.settimane, s.settimane);
    EXPECT_EQ(v.anni, s.anni);
    EXPECT_EQ(v.mesi, s.mesi);
    EXPECT_EQ(v.resto, s.resto);

    // The birth date lies s.giorni days before kSenzaCompleanno, so calcola_righe sees exactly
    // that age.
    const date::Date nascita = kSenzaCompleanno - static_cast<date::Date>(s.giorni);
    const RigheEta righe = accettato(calcola_righe("Birba", nascita, kSenzaCompleanno));
    EXPECT_EQ(righe.riga1, "Birba");
    EXPECT_EQ(righe.riga2, s.riga2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Spans,
    ::testing::Values(
        Span{"BornToday", 0, 0, 0, 0, 0, "è nato/a oggi! Complimenti!!!"},
        Span{"OneDayHasAPeriod", 1, 0, 0, 0, 1, "ha 1 giorno."},
        Span{"TwoDays", 2, 0, 0, 0, 2, "ha 2 giorni"},
        Span{"FiveDays", 5, 0, 0, 0, 5, "ha 5 giorni"},
        Span{"SixDaysNoWeeks", 6, 0, 0, 0, 6, "ha 6 giorni"},
        Span{"OneWeek", 7, 1, 0, 0, 7, "ha 7 giorni (1 settimana)"},
        Span{"TwoWeeks", 14, 2, 0, 0, 14, "ha 14 giorni (2 settimane)"},
        Span{"ThirtyDaysLastWithoutParts", 30, 4, 0, 0, 30, "ha 30 giorni (4 settimane)"},
        Span{"OneMonthCut", 31, 4, 0, 1, 0, "ha 31 giorni, ovvero: 1 mese. (4 settimane)"},
        Span{"OneRemainingDay", 32, 4, 0, 1, 1,
             "ha 32 giorni, ovvero: 1 mese e 1 giorno. (4 settimane)"},
        Span{"TenRemainingDaysNotCut", 41, 5, 0, 1, 10,
             "ha 41 giorni, ovvero: 1 mese e 10 giorni. (5 settimane)"},
        Span{"MonthAndDays", 45, 6, 0, 1, 14,
             "ha 45 giorni, ovvero: 1 mese e 14 giorni. (6 settimane)"},
        Span{"TwentyRemainingDaysNotCut", 51, 7, 0, 1, 20,
             "ha 51 giorni, ovvero: 1 mese e 20 giorni. (7 settimane)"},
        Span{"TwoMonthsCut", 61, 8, 0, 2, 0, "ha 61 giorni, ovvero: 2 mesi. (8 settimane)"},
        Span{"LastWithZeroYears", 365, 52, 0, 11, 30,
             "ha 365 giorni, ovvero: 11 mesi e 30 giorni. (52 settimane)"},
        Span{"OneYearCut", 366, 52, 1, 0, 0, "ha 366 giorni, ovvero: 1 anno. (52 settimane)"},
        Span{"LastWithWeeks", 370, 52, 1, 0, 4,
             "ha 370 giorni, ovvero: 1 anno e 4 giorni. (52 settimane)"},
        Span{"NoWeeksFrom371", 371, 53, 1, 0, 5, "ha 371 giorni, ovvero: 1 anno e 5 giorni."},
        Span{"YearAndTenDaysNotCut", 376, 53, 1, 0, 10,
             "ha 376 giorni, ovvero: 1 anno e 10 giorni."},
        Span{"YearAndMonthCut", 396, 56, 1, 1, 0, "ha 396 giorni, ovvero: 1 anno 1 mese."},
        Span{"YearMonthAndDays", 400, 57, 1, 1, 4,
             "ha 400 giorni, ovvero: 1 anno 1 mese e 4 giorni."},
        Span{"TwoYearsCut", 731, 104, 2, 0, 0, "ha 731 giorni, ovvero: 2 anni."},
        Span{"LastWithNumbers", 9131, 1304, 24, 11, 30,
             "ha 9131 giorni, ovvero: 24 anni 11 mesi e 30 giorni."},
        Span{"MethuselahFrom25Years", 9132, 1304, 25, 0, 0, kMatusalemme}),
    [](const auto& info) { return std::string(info.param.nome); });

// The dates are given explicitly because the greeting depends on the calendar day and month, not
// on the day count alone. A span across a leap day counts 366 days.
struct Compleanno {
    const char* nome;
    date::Date nascita, oggi;
    long long giorni, settimane, anni, mesi, resto;
    const char* riga2;
};

void PrintTo(const Compleanno& c, std::ostream* os) { *os << c.nome; }

class Birthdays : public Eta, public ::testing::WithParamInterface<Compleanno> {};

TEST_P(Birthdays, GreetingByDayAndMonth) {
    const Compleanno& c = GetParam();
    // Subtracting the dates gives the age in days. For SecondBirthday that is 730: one year leaves
    // 364.75, floor(364.75 / 30.4375) = 11 months, and floor(364.75 - 334.8125) = 29 days.
    const app::ValoriEta v = app::valori_eta(c.oggi - c.nascita);
    EXPECT_EQ(v.giorni, c.giorni);
    EXPECT_EQ(v.settimane, c.settimane);
    EXPECT_EQ(v.anni, c.anni);
    EXPECT_EQ(v.mesi, c.mesi);
    EXPECT_EQ(v.resto, c.resto);
    EXPECT_EQ(accettato(calcola_righe("Birba", c.nascita, c.oggi)).riga2, c.riga2);
}

// A cat born on a 29 February is expected to be greeted only on a 29 February, never on the 28
// February or 1 March of a common year. The greeting is appended even to the Matusalemme text,
// while the empty birth date is never greeted.
INSTANTIATE_TEST_SUITE_P(
    Table, Birthdays,
    ::testing::Values(
        Compleanno{
            "FirstBirthday", date::from_ymd(2025, 12, 14), date::from_ymd(2026, 12, 14), 365, 52, 0,
            11, 30,
            "ha 365 giorni, ovvero: 11 mesi e 30 giorni. (52 settimane)  BUON COMPLEANNO!!!"},
        Compleanno{"FirstBirthdayOverLeapDay", date::from_ymd(2023, 12, 14),
                   date::from_ymd(2024, 12, 14), 366, 52, 1, 0, 0,
                   "ha 366 giorni, ovvero: 1 anno. (52 settimane)  BUON COMPLEANNO!!!"},
        Compleanno{"SecondBirthday", date::from_ymd(2024, 12, 14), date::from_ymd(2026, 12, 14),
                   730, 104, 1, 11, 29,
                   "ha 730 giorni, ovvero: 1 anno 11 mesi e 29 giorni.  BUON COMPLEANNO!!!"},
        Compleanno{"FirstOfMarch", date::from_ymd(2023, 3, 1), date::from_ymd(2025, 3, 1), 731, 104,
                   2, 0, 0, "ha 731 giorni, ovvero: 2 anni.  BUON COMPLEANNO!!!"},
        Compleanno{"LeapBornNotOn28February", date::from_ymd(2024, 2, 29),
                   date::from_ymd(2025, 2, 28), 365, 52, 0, 11, 30,
                   "ha 365 giorni, ovvero: 11 mesi e 30 giorni. (52 settimane)"},
        Compleanno{"LeapBornNotOn1March", date::from_ymd(2024, 2, 29), date::from_ymd(2025, 3, 1),
                   366, 52, 1, 0, 0, "ha 366 giorni, ovvero: 1 anno. (52 settimane)"},
        Compleanno{"LeapBornOn29February", date::from_ymd(2024, 2, 29), date::from_ymd(2028, 2, 29),
                   1461, 208, 4, 0, 0, "ha 1461 giorni, ovvero: 4 anni.  BUON COMPLEANNO!!!"},
        Compleanno{"GreetingFollowsMethuselah", date::from_ymd(1990, 12, 14),
                   date::from_ymd(2026, 12, 14), 13149, 1878, 36, 0, 0,
                   "con oltre 25 anni é il Matusalemme dei gatti! (Meglio controllare la data)  "
                   "BUON COMPLEANNO!!!"},
        Compleanno{"HundredYearsApartSameShortYear", date::from_ymd(1926, 12, 14),
                   date::from_ymd(2026, 12, 14), 36525, 5217, 100, 0, 0,
                   "con oltre 25 anni é il Matusalemme dei gatti! (Meglio controllare la data)  "
                   "BUON COMPLEANNO!!!"},
        Compleanno{"EmptyDateNeverGreets", date::kEmpty, date::from_ymd(2026, 12, 14), 2461389,
                   351627, 6738, 10, 30, kMatusalemme},
        Compleanno{"DayBeforeBirthday", date::from_ymd(2025, 12, 15), date::from_ymd(2026, 12, 14),
                   364, 52, 0, 11, 29,
                   "ha 364 giorni, ovvero: 11 mesi e 29 giorni. (52 settimane)"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Turning on four-digit years must neither move nor drop the greeting for the same pair of dates;
// TearDown restores the display.
TEST_F(Eta, BirthdayFollowsCenturyDisplay) {
    date::set_century(true);
    const RigheEta righe = accettato(
        calcola_righe("Birba", date::from_ymd(2025, 12, 14), date::from_ymd(2026, 12, 14)));
    EXPECT_EQ(righe.riga2,
              "ha 365 giorni, ovvero: 11 mesi e 30 giorni. (52 settimane)  BUON COMPLEANNO!!!");
}

TEST_F(Eta, BornTodayGetsNoGreetingAndAnEmptyLineThree) {
    const date::Date oggi = date::from_ymd(2026, 12, 14);
    const RigheEta righe = accettato(calcola_righe("Birba", oggi, oggi));
    EXPECT_EQ(righe.riga2, "è nato/a oggi! Complimenti!!!");
    EXPECT_EQ(righe.riga3, "");
}

TEST_F(Eta, LineOneIsTheNameAsPassed) {
    const date::Date oggi = date::from_ymd(2026, 12, 14);
    EXPECT_EQ(accettato(calcola_righe(" Micio\t", oggi - 45, oggi)).riga1, " Micio\t");
    EXPECT_EQ(accettato(calcola_righe("Città Ù", oggi - 45, oggi)).riga1, "Città Ù");
}

// The birth date is an offset from today, positive meaning the future. Every refusal is expected
// to carry the caption ATTENZIONE.
struct Refusal {
    const char* nome;
    std::string name;
    int giorni_dopo_oggi;  // the date of birth, counted from today
    const char* testo;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.nome; }

class Refusals : public Eta, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, MessageAndCaption) {
    const Refusal& r = GetParam();
    const date::Date oggi = date::from_ymd(2026, 12, 14);
    // Adding the offset to today builds the birth date; 1 gives tomorrow.
    const Rifiuto rifiuto = rifiutato(calcola_righe(r.name, oggi + r.giorni_dopo_oggi, oggi));
    EXPECT_EQ(rifiuto.testo, r.testo);
    EXPECT_EQ(rifiuto.titolo, "ATTENZIONE");
}

constexpr const char* kNome = "Il nome del gatto è assente! Controllare i dati immessi.";
constexpr const char* kData =
    "La data di nascita non può essere posteriore ad oggi! Controllare e correggere.";

// NameCheckComesFirst and BlankNameAndFutureDate pair a bad name with a future date and still
// expect the name message, so the name is checked before the date. Blanks, tabs and line breaks
// all count as no name.
INSTANTIATE_TEST_SUITE_P(Table, Refusals,
                         ::testing::Values(Refusal{"EmptyName", "", -10, kNome},
                                           Refusal{"BlankName", "   ", -10, kNome},
                                           Refusal{"TabsAndLineBreaks", "\t\r\n \t", -10, kNome},
                                           Refusal{"NameCheckComesFirst", "", 1, kNome},
                                           Refusal{"BlankNameAndFutureDate", " \t", 400, kNome},
                                           Refusal{"BornTomorrow", "Birba", 1, kData},
                                           Refusal{"BornNextYear", "Birba", 365, kData}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The empty date must not count as later than today. It is accepted and reaches the Matusalemme
// texts on both lines.
TEST_F(Eta, EmptyDateIsNotInTheFuture) {
    const RigheEta righe =
        accettato(calcola_righe("Birba", date::kEmpty, date::from_ymd(2026, 12, 14)));
    EXPECT_EQ(righe.riga2, kMatusalemme);
    EXPECT_EQ(righe.riga3, "... ed se fosse un essere umano avrebbe gli anni di Matusalemme!...");
}

// Every age from 0 to 40,000 days: the values stay in their ranges and equal
// the divisions by 365.25 and 30.4375 in double precision, line 2 shows its
// parts exactly over their spans, and line 3 fits and comes from one row.
TEST_F(Eta, SweepOverAges) {
    // Today is kSenzaCompleanno, so the only greetings expected are for births on a 29 February,
    // as checked below.
    const date::Date oggi = kSenzaCompleanno;
    // Each of the 40,001 ages runs under SCOPED_TRACE, so a failure names its day count. ASSERT
    // stops at the first wrong age instead of flooding the log.
    for (long long g = 0; g <= 40000; ++g) {
        SCOPED_TRACE("days " + std::to_string(g));
        const app::ValoriEta v = app::valori_eta(g);
        ASSERT_GE(v.mesi, 0);
        ASSERT_LE(v.mesi, 11);
        ASSERT_GE(v.resto, 0);
        ASSERT_LE(v.resto, 30);
        // Weeks are plain integer division: 370 / 7 = 52 and 371 / 7 = 53.
        ASSERT_EQ(v.settimane, g / 7);

        // The reference values use the same divisors in double. For 400 days: floor(400 / 365.25)
        // = 1 year with 34.75 left, floor(34.75 / 30.4375) = 1 month, and floor(4.3125) = 4 days.
        const double anni = std::floor(static_cast<double>(g) / 365.25);
        const double rest = static_cast<double>(g) - anni * 365.25;
        const double mesi = std::floor(rest / 30.4375);
        const double resto = std::floor(rest - mesi * 30.4375);
        ASSERT_EQ(v.anni, static_cast<long long>(anni));
        ASSERT_EQ(v.mesi, static_cast<long long>(mesi));
        ASSERT_EQ(v.resto, static_cast<long long>(resto));

        const date::Date nascita = oggi - static_cast<date::Date>(g);
        const RigheEta righe = accettato(calcola_righe("Birba", nascita, oggi));
        std::string r2 = righe.riga2;

        // Today is a 29 February: only the 29 Februaries before it are birthdays.
        const date::Ymd n = date::to_ymd(nascita);
        const std::string kAuguri = "  BUON COMPLEANNO!!!";
        // The suffix counts only when something precedes it. It is cut off before the shape
        // checks, so its two leading blanks do not trip the double-blank check.
        const bool auguri = r2.size() > kAuguri.size() &&
                            r2.compare(r2.size() - kAuguri.size(), kAuguri.size(), kAuguri) == 0;
        ASSERT_EQ(auguri, g > 0 && n.day == 29 && n.month == 2);
        if (auguri) r2.resize(r2.size() - kAuguri.size());

        // The breakdown appears from 31 to 9131 days. Weeks appear from 7 to 370 days; 371 days is
        // 53 weeks and drops them. The Matusalemme text starts at 9132 days (25 years). A zero
        // remainder is never printed, and the parts are joined by single blanks.
        ASSERT_EQ(r2.find(", ovvero: ") != std::string::npos, g > 30 && g < 9132);
        ASSERT_EQ(r2.find(" settiman") != std::string::npos, g >= 7 && g <= 370);
        ASSERT_EQ(r2.rfind("con oltre 25 anni", 0) == 0, g >= 9132);
        ASSERT_EQ(r2.find("e 0 giorni"), std::string::npos);
        ASSERT_EQ(r2.find("  "), std::string::npos);
        if (g > 30 && g < 9132) {
            // The line ends with the closing parenthesis of the weeks while they are shown, and
            // otherwise with a period.
            ASSERT_EQ(r2.back(), g <= 370 ? ')' : '.');
        }

        ASSERT_LE(text::length(righe.riga3), 67u);
        // kRigheAnniUmani must match and come last, and at most one other row may precede it.
        const std::vector<int> righe_tabella = app::righe_anni_umani(v.anni, v.mesi, v.resto);
        ASSERT_FALSE(righe_tabella.empty());
        ASSERT_EQ(righe_tabella.back(), app::kRigheAnniUmani);
        ASSERT_LE(righe_tabella.size(), 2u) << "more than one of rows 1 to 103 match";
    }
}

}  // namespace
