// SPDX-License-Identifier: MIT
// The age computation behind the main dialog's chooser.
#pragma once

#include <string>

#include "platform/date/date.h"

namespace kit {
class TSay;
}

namespace app {

// Computes the age of the cat `nome` born on `nascita` up to today (read once
// from the clock) and shows it on the three result lines, in the order line
// 1, 2, 3, each with SetText then Refresh. A blank name or a date of birth
// after today is refused with a stop box "ATTENZIONE", and the lines keep
// what they showed.
void CALCOLA(const std::string& nome, date::Date nascita, kit::TSay& riga1, kit::TSay& riga2,
             kit::TSay& riga3);

}  // namespace app
