// SPDX-License-Identifier: MIT
// The kit's error handler: every fault of the table engine reaches it. It
// writes "Error.log" in the working directory, then shows the error dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/table/engine.h"

namespace kit {

// Installs the handler on the table engine (main() does this first).
void ERRORSYS();

// The handler itself, for callers that raise an error of their own.
table::Answer handle_error(const table::Error& error);

// The program's call stack as the names of its procedures, innermost first.
// Each procedure of the program opens a Procedure at its entry.
class Procedure {
public:
    explicit Procedure(const char* name);
    ~Procedure();
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;
};
std::vector<std::string> call_stack();

// Counts the modal dialogs of the program that are running; a retry is
// possible only while one is (TDialog::Activate holds a DialogRunning).
class DialogRunning {
public:
    DialogRunning();
    ~DialogRunning();
    DialogRunning(const DialogRunning&) = delete;
    DialogRunning& operator=(const DialogRunning&) = delete;
};
int running_dialogs();

}  // namespace kit
