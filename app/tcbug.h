// SPDX-License-Identifier: MIT
// The browse warm-up of the start-up.
#pragma once

namespace app {

// Constructs one list browse inside a throwaway dialog that ends itself on
// its first paint, so that the grid's window class "TWBROWSE", which the
// register dialog's template names for its grid, exists from now on. Needs
// no input and leaves no window.
void TCBUG();

}  // namespace app
