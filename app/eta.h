// SPDX-License-Identifier: MIT
// The age of a cat: the working values counted from its age in days, and the
// three result lines of the main dialog (name; age in days, years, months and
// days, weeks, greetings; the human-age comparison), or the reason the
// computation is refused. Pure: no widgets, no clock.
//
// CALCOLA (the main dialog's side) reads today once from date::today(), calls
// calcola_righe and then either shows MSGSTOP(testo, titolo) of the Rifiuto,
// leaving the lines as they were, or does SetText + Refresh of riga1, riga2
// and riga3 on the lines 10, 11 and 12, in that order.
#pragma once

#include <string>
#include <variant>

#include "platform/date/date.h"

namespace app {

// The caption of both refusals, and their texts.
inline constexpr const char* kTitoloAttenzione = "ATTENZIONE";
inline constexpr const char* kNomeAssente =
    "Il nome del gatto è assente! Controllare i dati immessi.";
inline constexpr const char* kDataPosteriore =
    "La data di nascita non può essere posteriore ad oggi! Controllare e correggere.";

// The working values of an age. Years count mean years of 365.25 days and
// months mean months of 30.4375 days (365.25 / 12). The arithmetic is in whole
// numbers of quarter days, so it gives exactly the integer parts of those
// divisions and no rounding can ever move a boundary.
struct ValoriEta {
    long long giorni = 0;     // days: today minus the date of birth
    long long settimane = 0;  // whole weeks
    long long anni = 0;       // whole mean years
    long long mesi = 0;       // whole mean months of the rest: 0 to 11
    long long resto = 0;      // remaining whole days: 0 to 30
};

// The working values of an age of `giorni` days (0 or more).
ValoriEta valori_eta(long long giorni);

// The texts of the three result lines.
struct RigheEta {
    std::string riga1;  // the name as passed
    std::string riga2;  // the age
    std::string riga3;  // the human-age comparison (may be empty)
};

// A refused computation: the stop box's text and caption.
struct Rifiuto {
    std::string testo;
    std::string titolo;
};

using EsitoEta = std::variant<RigheEta, Rifiuto>;

// The result lines for a cat named `nome` born on `nascita` (the empty date
// allowed), as seen on `oggi`. Refused, in this order of checks, when the name
// is blank and when the date of birth is later than today. The birthday
// greeting compares the day and month as date::format writes them, so it
// follows the program's date format setting.
EsitoEta calcola_righe(const std::string& nome, date::Date nascita, date::Date oggi);

}  // namespace app
