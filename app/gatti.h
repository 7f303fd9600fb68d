// SPDX-License-Identifier: MIT
// The cat table "MICI.DBF" with its name index "MICI.NTX": the start-up's
// creation step, the cat list and the list of names.
#pragma once

#include <string>
#include <vector>

#include "platform/date/date.h"

namespace app {

// One pair of the cat list: the name, trimmed, and the date of birth (the
// empty date when left blank).
struct Gatto {
    std::string nome;
    date::Date data = date::kEmpty;
};

// The start-up's step: creates the empty cat table when "MICI.DBF" does not
// exist in the working directory.
void crea_tabella_gatti();

// Reads the whole cat table in name order (blank and marked records
// included) and closes it again.
std::vector<Gatto> CARICA_GATTI();

// The names of the cat list, in its order.
std::vector<std::string> FORMA_LISTA(const std::vector<Gatto>& gatti);

}  // namespace app
