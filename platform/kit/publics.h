// SPDX-License-Identifier: MIT
// The program's public variables.
#pragma once

namespace kit {

class TDialog;

// The main dialog. The start-up sets it once; the dialogs opened from the main
// dialog take it as their owner. It does not own the dialog.
inline TDialog* OWIN = nullptr;

}  // namespace kit
