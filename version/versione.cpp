// SPDX-License-Identifier: MIT
#include "version/versione.h"

#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/fault/callstack.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/shell.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"
#include "version/testo_versione.h"

namespace version {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAlias = "VERSIONE";

// VER: the version text; DAT, UHR: the executable's file date and time as
// they were at the last start.
const std::vector<table::FieldSpec> kCampi = {
    {"VER", 'C', 6, 0},
    {"DAT", 'D', 8, 0},
    {"UHR", 'C', 8, 0},
};

// ---- the file system ------------------------------------------------------

// The current directory, as the missing-executable message names it. There is
// no drive letter here: the whole path of the working directory stands in for
// drive and directory.
std::string testo_cartella_corrente() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

// A file exists under the path: anything but a directory.
bool esiste_file(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

std::string percorso_tabella(const std::string& cartella) {
    if (cartella.empty()) return kNomeTabella;
    const char ultimo = cartella.back();
    if (ultimo == '/' || ultimo == '\\') return cartella + kNomeTabella;
    return cartella + "/" + kNomeTabella;
}

// ---- the version table ----------------------------------------------------

void apri_tabella(const std::string& path) {
    table::DBUSEAREA(true, "", path, kAlias);  // exclusive use, new work area
}

void chiudi_tabella() { table::with_alias(kAlias, table::DBCLOSEAREA); }

// Record 1 of the version table as the engine reads it.
struct RecordVersione {
    table::Value ver;
    table::Value dat;
    table::Value uhr;
};

RecordVersione leggi_record() {
    return {table::field_get(kAlias, "VER"), table::field_get(kAlias, "DAT"),
            table::field_get(kAlias, "UHR")};
}

std::string testo_di(const table::Value& value) {
    const std::string* s = std::get_if<std::string>(&value);
    return s ? *s : std::string();
}

date::Date data_di(const table::Value& value) {
    const date::Date* d = std::get_if<date::Date>(&value);
    return d ? *d : date::kEmpty;
}

// Whether a field can take a value of the type written into it. The engine
// offers no field types, but its reading shows them: a date field reads as a
// date, a character field as its text at full width (never empty), and a
// missing field, or any field of a table that did not open, as an empty text
// after the engine has raised its own error. A field of the other type is
// given the value alone: the engine refuses it with its data-type error and
// stores nothing. A table without records has no record to refuse it on, so
// there the misfit goes unreported, and still nothing is written.
bool campo_adatto(const char* campo, const table::Value& letto, const table::Value& scritto) {
    const bool assente = std::holds_alternative<std::string>(letto) && testo_di(letto).empty();
    if (assente) return false;
    if (letto.index() == scritto.index()) return true;
    table::field_put(kAlias, campo, scritto);
    return false;
}

// Whether record 1 can take what the module writes: VER and UHR texts, DAT a
// date. The first field that cannot is reported, and nothing is written, so
// a foreign table keeps its bytes.
bool record_adatto(const RecordVersione& record, const TimbroFile& timbro) {
    return campo_adatto("VER", record.ver, std::string(kPrimaVersione)) &&
           campo_adatto("DAT", record.dat, timbro.giorno) &&
           campo_adatto("UHR", record.uhr, timbro.ora);
}

void scrivi_record(const std::string& versione, const TimbroFile& timbro) {
    table::field_put(kAlias, "VER", versione);
    table::field_put(kAlias, "DAT", timbro.giorno);
    table::field_put(kAlias, "UHR", timbro.ora);
}

// ---- the messages ----------------------------------------------------------

std::string messaggio_eseguibile_assente(const std::string& eseguibile,
                                         const std::string& cartella_corrente) {
    return "L'eseguibile passato non esiste nella dir corrente\r\r(Eseguibile:" + eseguibile + ")" +
           "\r" + "(Dir corrente: " + cartella_corrente + ")";
}

}  // namespace

// ---- the file stamp -------------------------------------------------------

TimbroFile timbro_a(std::chrono::sys_seconds scritto, std::chrono::seconds scarto) {
    const date::DateTime locale = date::local_at(scritto, scarto);
    return {locale.day, date::time_text(locale)};
}

std::optional<TimbroFile> timbro_file(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type scritto = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto utc =
        std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(scritto));
    return timbro_a(utc, date::utc_offset_now());
}

// ---- the version stamp ----------------------------------------------------

std::string VERSIONE(const std::string& eseguibile, const std::optional<std::string>& versione) {
    // The table goes beside the running executable. Its directory is used as
    // it stands: upper-cased it would name another directory here.
    return versione_in(eseguibile, versione,
                       kit::CFILEPATH(kit::GETMODULEFILENAME(kit::GETINSTANCE())));
}

std::string versione_in(const std::string& eseguibile, const std::optional<std::string>& versione,
                        const std::string& cartella) {
    fault::Procedure procedure("VERSIONE");

    // 1. The current directory, for the message of step 2 only.
    const std::string cartella_corrente = testo_cartella_corrente();

    // 2. The executable must exist.
    if (!esiste_file(eseguibile)) {
        kit::MSGSTOP(messaggio_eseguibile_assente(eseguibile, cartella_corrente), kTitoloMessaggi);
        return kErrore;
    }

    // 3. A given version must be of the form "NN.NNx". Nothing but blanks,
    //    tabs, carriage returns and line feeds counts as no version.
    const bool versione_data = versione.has_value() && !text::is_empty(*versione);
    TestoVersione lavoro;
    if (versione_data) {
        lavoro = TestoVersione::da_utf8(*versione);
        if (const auto messaggio = lavoro.difetto_di_forma()) {
            kit::MSGSTOP(*messaggio, kTitoloMessaggi);
            return kErrore;
        }
    }

    // 4. The file stamp. An executable whose time cannot be read (it vanished
    //    since step 2) is treated as a missing one.
    const std::optional<TimbroFile> timbro = timbro_file(eseguibile);
    if (!timbro) {
        kit::MSGSTOP(messaggio_eseguibile_assente(eseguibile, cartella_corrente), kTitoloMessaggi);
        return kErrore;
    }

    // 5. The table beside the running executable.
    //    Whether it exists is the engine's answer, by the name rule it opens
    //    with: the exact name is asked for first, which works in a folder
    //    that may be entered but not listed.
    const std::string path = percorso_tabella(cartella);

    TimbroFile ricordato;
    bool scrivibile = true;
    if (!table::FILE(path)) {
        // 6. Creation: one record with the version and the file stamp.
        table::DBCREATE(path, kCampi);
        apri_tabella(path);
        table::DBAPPEND();
        scrivi_record(versione_data ? lavoro.utf8() : std::string(kPrimaVersione), *timbro);
        ricordato = *timbro;
        chiudi_tabella();
    } else {
        // 7. Reading record 1; a table without records reads as a blank
        //    version, an empty date and a blank time. A table whose fields
        //    cannot take the version and the stamp is read but never written:
        //    a write that stops half-way would leave it neither old nor new.
        apri_tabella(path);
        table::DBGOTO(1);
        const RecordVersione record = leggi_record();
        scrivibile = record_adatto(record, *timbro);
        if (!versione_data) lavoro = TestoVersione::da_utf8(testo_di(record.ver));
        ricordato.giorno = data_di(record.dat);
        ricordato.ora = testo_di(record.uhr);
        chiudi_tabella();
    }

    // 8. Reset of a blank version (and of the version of a table just
    //    created). The remembered stamp stays as read, so an old stamp that
    //    differs still advances the fresh version below.
    if (lavoro.vuota()) {
        if (scrivibile) {
            apri_tabella(path);
            table::DBZAP();
            // A zap that failed (on a full disk, say) left the records as they
            // were: record 1 then takes the fresh version, so the table still
            // holds one record and not a second one behind it.
            table::DBGOTO(1);
            if (table::EOF_()) table::DBAPPEND();
            scrivi_record(kPrimaVersione, *timbro);
            chiudi_tabella();
        }
        lavoro = TestoVersione::da_utf8(kPrimaVersione);
    }

    // 9. Only without a given version: the text taken apart and joined again,
    //    its letter advanced first when the stamp has changed.
    if (!versione_data) {
        lavoro = ricordato == *timbro ? lavoro.ricomposta() : lavoro.avanzata();
    }

    // 10. Write-back: record 1 gets the version and the present file stamp,
    //     so a changed executable advances the letter at its first start only.
    //     A table without records has no record 1 and keeps nothing.
    if (scrivibile) {
        apri_tabella(path);
        table::DBGOTO(1);
        if (!table::EOF_()) scrivi_record(lavoro.utf8(), *timbro);
        chiudi_tabella();
    }

    // 11. The title's suffix.
    return " v" + text::trim(lavoro.utf8());
}

}  // namespace version
