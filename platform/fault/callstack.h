// SPDX-License-Identifier: MIT
// Where the program stands when a fault comes: its call stack of procedure
// names and the count of its running dialogs. The handler reports the one
// and offers a retry only while the other is not zero. Both live on the one
// GUI thread.
#pragma once

#include <string>
#include <vector>

namespace fault {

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
// possible only while one is (a dialog's modal loop holds a DialogRunning).
class DialogRunning {
  public:
    DialogRunning();
    ~DialogRunning();
    DialogRunning(const DialogRunning&) = delete;
    DialogRunning& operator=(const DialogRunning&) = delete;
};
int running_dialogs();

}  // namespace fault
