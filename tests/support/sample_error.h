// SPDX-License-Identifier: MIT
// A realistic error for tests of the fault layer and of the kit's handler.
#pragma once

#include "platform/fault/fault.h"

namespace felimetro_test {

// The open of the cat table failing, as the engine reports it in Italian.
inline fault::Error open_error(bool can_retry = true, bool can_default = true) {
    fault::Error e;
    e.gencode = 21;
    e.subcode = 1001;
    e.operation = "DBUSEAREA";
    e.filename = "MICI.DBF";
    e.description = "Errore in apertura";
    e.can_retry = can_retry;
    e.can_default = can_default;
    e.os_code = 2;
    return e;
}

}  // namespace felimetro_test
