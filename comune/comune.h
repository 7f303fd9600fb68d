// SPDX-License-Identifier: MIT
// What the main dialog and the register share: the public variable that
// holds the main dialog, the dialog font, and the opening of the cat table.
#pragma once

namespace kit {
class TDialog;
}

namespace comune {

// The main dialog. The start-up sets it once; the dialogs opened from the main
// dialog take it as their owner. It does not own the dialog.
inline kit::TDialog* OWIN = nullptr;

// The program's dialog font: the face and the height in pixels (negative: the
// character height, as a font request takes it).
inline constexpr const char* kFacciaDialoghi = "Ms Sans Serif";
inline constexpr int kAltezzaDialoghi = -12;

// Opens the cat table in a new work area under the alias MICI for exclusive
// use, creates the name index when "MICI.NTX" is missing, makes it the only
// order and rebuilds it: the table is current and the pointer stands on the
// first record in name order. Failures go to the engine's error handler;
// nothing is examined.
void apri_tabella_gatti();

}  // namespace comune
