// SPDX-License-Identifier: MIT
#include "app/gatti.h"

#include <variant>

#include "comune/comune.h"
#include "platform/fault/callstack.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"

namespace app {

void crea_tabella_gatti() {
    // Creates the table only when the file is missing, so an existing table and its records are
    // left alone.
    if (!table::FILE("MICI.DBF")) {
        table::DBCREATE("MICI.DBF", {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}});
    }
}

namespace {

std::string testo_di(const table::Value& v) {
    // A field holding anything but text gives the empty name.
    const auto* s = std::get_if<std::string>(&v);
    return s != nullptr ? *s : std::string();
}

date::Date data_di(const table::Value& v) {
    // A field holding anything but a date gives the empty date.
    const auto* d = std::get_if<date::Date>(&v);
    return d != nullptr ? *d : date::kEmpty;
}

}  // namespace

std::vector<Gatto> CARICA_GATTI() {
    fault::Procedure p("CARICA_GATTI");
    std::vector<Gatto> gatti;
    comune::apri_tabella_gatti();
    // Each pass reads the current record, then DBSKIP(1) moves to the next one, until the end of
    // the table.
    while (!table::EOF_()) {
        gatti.push_back({text::trim(testo_di(table::field_get("MICI", "NOME"))),
                         data_di(table::field_get("MICI", "DATA"))});
        table::DBSKIP(1);
    }
    // Closes the MICI work area once it has been read, so the table is not left open.
    table::with_alias("MICI", [] { table::DBCLOSEAREA(); });
    return gatti;
}

std::vector<std::string> FORMA_LISTA(const std::vector<Gatto>& gatti) {
    fault::Procedure p("FORMA_LISTA");
    std::vector<std::string> nomi;
    nomi.reserve(gatti.size());
    for (const Gatto& g : gatti) nomi.push_back(text::trim(g.nome));
    return nomi;
}

}  // namespace app
