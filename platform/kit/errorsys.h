// SPDX-License-Identifier: MIT
// The kit's error handler: every fault raised through the fault layer, the
// engine's and the kit's own, reaches it once installed. It writes
// "Error.log" in the working directory, then shows the error dialog.
#pragma once

#include "platform/fault/fault.h"

namespace kit {

// Installs the handler in the fault layer (main() does this first).
void ERRORSYS();

// The handler itself.
fault::Answer handle_error(const fault::Error& error);

}  // namespace kit
