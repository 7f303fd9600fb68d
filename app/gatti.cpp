// SPDX-License-Identifier: MIT
#include "app/gatti.h"

#include <variant>

#include "platform/fault/callstack.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"

namespace app {

void crea_tabella_gatti() {
    if (!table::FILE("MICI.DBF")) {
        table::DBCREATE("MICI.DBF", {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}});
    }
}

void apri_tabella_gatti() {
    table::DBUSEAREA(true, "", "MICI", "MICI", false, false);
    if (!table::FILE("MICI.NTX")) {
        table::DBCREATEINDEX("MICI", "MICI->NOME", [] { return table::field_get("MICI", "NOME"); });
    }
    table::ORDLISTCLEAR();
    table::ORDLISTADD("MICI");
    table::ORDLISTREBUILD();
}

namespace {

std::string as_text(const table::Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s != nullptr ? *s : std::string();
}

date::Date as_date(const table::Value& v) {
    const auto* d = std::get_if<date::Date>(&v);
    return d != nullptr ? *d : date::kEmpty;
}

}  // namespace

std::vector<Gatto> CARICA_GATTI() {
    fault::Procedure p("CARICA_GATTI");
    std::vector<Gatto> gatti;
    apri_tabella_gatti();
    while (!table::EOF_()) {
        gatti.push_back({text::trim(as_text(table::field_get("MICI", "NOME"))),
                         as_date(table::field_get("MICI", "DATA"))});
        table::DBSKIP(1);
    }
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
