// SPDX-License-Identifier: MIT
// What the kit's tests share: the errors the kit raised, and the shell
// requests it made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/table/engine.h"

namespace kit {
class TDialog;
}

namespace kit_test {

// The kit errors raised since the last call, and clears the record.
std::vector<table::Error> take_errors();

// The SHELLEXECUTE calls since the last call: "verb|file".
std::vector<std::string> take_shell_calls();

// Activates the dialog (centred) and, once it shows, runs body inside its
// modal loop; then ends the dialog unless body did. Returns Activate's result.
int run_modal(kit::TDialog& dialog, const std::function<void()>& body);

}  // namespace kit_test
