// SPDX-License-Identifier: MIT
#include "comune/comune.h"

#include "platform/table/engine.h"

namespace comune {

void apri_tabella_gatti() {
    table::DBUSEAREA(true, "", "MICI", "MICI", false, false);
    // The index is built only when MICI.NTX is missing. Its key is the NOME field, so the order is
    // name order.
    if (!table::FILE("MICI.NTX")) {
        table::DBCREATEINDEX("MICI", "MICI->NOME", [] { return table::field_get("MICI", "NOME"); });
    }
    table::ORDLISTCLEAR();
    table::ORDLISTADD("MICI");
    table::ORDLISTREBUILD();
}

}  // namespace comune
