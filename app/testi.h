// SPDX-License-Identifier: MIT
// The about text ("Teoria") and the help text ("Pratica"), and the modal text
// box that shows either of them over the main dialog.
#pragma once

#include <string>

namespace app {

// The captions of the two boxes. The help box names the program by its fixed
// name, whatever the executable is called.
inline constexpr const char* kTitoloInfo = "Info - About";
inline constexpr const char* kTitoloAiuto = "Aiuto per FELIMETRO:";

// The about text: how the age is counted, then the cattery's presentation and
// signature (the breeder's build settings), ending "ZENDRA'S CATTERY\r\n".
// Lines break with CR LF.
std::string testo_info();

// The help text: the steps of the register and the chooser, 981 characters,
// ending "Enjoy." without a line break.
std::string testo_aiuto();

// "Teoria": shows the about text in the text box "Info - About", modal over
// the main dialog (comune::OWIN), centred on the screen; returns when the box
// has closed (by "OK", Enter, Esc or the close box). The text is read-only:
// it can be scrolled, selected and copied, never changed.
void INFO();

// "Pratica": the same with the help text and the caption "Aiuto per
// FELIMETRO:".
void AIUTO();

}  // namespace app
