// SPDX-License-Identifier: MIT
// The register of the cats: a grid over the cat table in which cats are
// added, edited in place and deleted.
#pragma once

namespace kit {
class TCBrowse;
}

namespace register_ {

// Opens the cat table, shows the register dialog (modal, owned by the main
// dialog) until it ends, however it ends, and closes the table again.
void MICI();

// "Nuovo Micio": appends a blank cat and shows the table from its first cat.
void MICI_1(kit::TCBrowse& grid);

// "Togli Micio": after a confirmation, deletes the highlighted cat for good
// and shows the table from its first cat.
void MICI_2(kit::TCBrowse& grid);

}  // namespace register_
