// SPDX-License-Identifier: MIT
#include "platform/fault/callstack.h"

namespace fault {

namespace {

// The stack lives in a function-local static, so it exists before the first Procedure pushes onto
// it; the outermost procedure's name sits at the front.
std::vector<std::string>& procedures() {
    static std::vector<std::string> stack;
    return stack;
}

int& dialog_count() {
    static int count = 0;
    return count;
}

}  // namespace

// A null name is pushed as an empty string, so each Procedure pushes exactly one entry and its
// destructor pops exactly that one.
Procedure::Procedure(const char* name) { procedures().emplace_back(name != nullptr ? name : ""); }

Procedure::~Procedure() { procedures().pop_back(); }

// A reversed copy, so the innermost procedure comes first.
std::vector<std::string> call_stack() { return {procedures().rbegin(), procedures().rend()}; }

DialogRunning::DialogRunning() { ++dialog_count(); }

DialogRunning::~DialogRunning() { --dialog_count(); }

int running_dialogs() { return dialog_count(); }

}  // namespace fault
