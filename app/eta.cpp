// SPDX-License-Identifier: MIT
#include "app/eta.h"

#include <string_view>

#include "app/anni_umani.h"
#include "platform/text/text.h"

namespace app {

namespace {

// A mean year of 365.25 days is 1461 quarter days; a mean month of 30.4375
// days is 487 sixteenths of a day. The rest of a year is kept in quarter days
// (four times it in sixteenths), so every division below is exact up to its
// integer part.
constexpr long long kQuartiAnno = 1461;
constexpr long long kSedicesimiMese = 487;
constexpr long long kSedicesimiGiorno = 16;

std::string numero(long long n) { return std::to_string(n); }

bool finisce_con(std::string_view s, std::string_view fine) {
    return s.size() >= fine.size() && s.substr(s.size() - fine.size()) == fine;
}

// Line 2, built step by step: each step works on the text that the steps
// before it left.
std::string riga_due(const ValoriEta& v, date::Date nascita, date::Date oggi) {
    // Days.
    std::string t = v.giorni == 1 ? "ha 1 giorno." : "ha " + numero(v.giorni) + " giorni";

    // Years, months and days, beyond a month's worth of days.
    if (v.giorni > 30) {
        t += ", ovvero: ";
        if (v.anni > 0) t += numero(v.anni) + (v.anni == 1 ? " anno " : " anni ");
        if (v.mesi > 0) t += numero(v.mesi) + (v.mesi == 1 ? " mese " : " mesi ");
        t += "e " + numero(v.resto) + (v.resto == 1 ? " giorno." : " giorni.");
    }

    // No remaining days: «1 mese e 0 giorni.» reads «1 mese.».
    constexpr std::string_view kZeroGiorni = " e 0 giorni.";
    if (finisce_con(t, kZeroGiorni)) {
        t.resize(t.size() - kZeroGiorni.size());
        t += ".";
    }

    // Weeks, through the first year.
    if (v.settimane >= 1 && v.settimane <= 52) {
        t += " (" + numero(v.settimane) + (v.settimane == 1 ? " settimana)" : " settimane)");
    }

    // Born today: all three counts are 0 only at 0 days.
    if (v.anni == 0 && v.mesi == 0 && v.resto == 0) t = "è nato/a oggi! Complimenti!!!";

    // From 25 whole years the date is more likely a slip than a cat.
    if (v.anni > 24) {
        t = "con oltre 25 anni é il Matusalemme dei gatti! (Meglio controllare la data)";
    }

    // Birthday: the same "dd-mm" in another year. The empty date writes blanks
    // there, so it never matches.
    if (date::format(oggi).substr(0, 5) == date::format(nascita).substr(0, 5) &&
        date::year(oggi) != date::year(nascita)) {
        t += "  BUON COMPLEANNO!!!";
    }
    return t;
}

}  // namespace

ValoriEta valori_eta(long long giorni) {
    ValoriEta v;
    v.giorni = giorni;
    v.settimane = giorni / 7;
    v.anni = 4 * giorni / kQuartiAnno;
    const long long r = 4 * giorni - kQuartiAnno * v.anni;  // the rest in quarter days
    v.mesi = 4 * r / kSedicesimiMese;
    v.resto = (4 * r - kSedicesimiMese * v.mesi) / kSedicesimiGiorno;
    return v;
}

EsitoEta calcola_righe(const std::string& nome, date::Date nascita, date::Date oggi) {
    if (text::is_empty(text::trim(nome))) return Rifiuto{kNomeAssente, kTitoloAttenzione};
    if (nascita > oggi) return Rifiuto{kDataPosteriore, kTitoloAttenzione};

    const ValoriEta v = valori_eta(static_cast<long long>(oggi) - nascita);
    RigheEta righe;
    righe.riga1 = nome;
    righe.riga2 = riga_due(v, nascita, oggi);
    righe.riga3 = ANNI_UMANI(v.anni, v.mesi, v.resto);
    return righe;
}

}  // namespace app
