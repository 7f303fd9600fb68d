// SPDX-License-Identifier: MIT
// What the kit's tests share: running a dialog. The kit's errors are caught
// with the fault layer's ScriptedHandler (tests/support) as the engine's are.
#pragma once

#include <functional>

namespace kit {
class TDialog;
}

namespace kit_test {

// Activates the dialog (centred) and, once it shows, runs body inside its
// modal loop; then ends the dialog unless body did. Returns Activate's result.
int run_modal(kit::TDialog& dialog, const std::function<void()>& body);

}  // namespace kit_test
