// SPDX-License-Identifier: MIT
// Stand-ins for the error handler and the shell, whose real implementations
// are built separately; they record what the kit asks of them.
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/errorsys.h"
#include "platform/kit/shell.h"
#include "support.h"

namespace {
std::vector<table::Error> errors;
std::vector<std::string> shell_calls;
int running = 0;
}  // namespace

namespace kit_test {
std::vector<table::Error> take_errors() { return std::exchange(errors, {}); }
std::vector<std::string> take_shell_calls() { return std::exchange(shell_calls, {}); }
}  // namespace kit_test

namespace kit {
table::Answer handle_error(const table::Error& error) {
    errors.push_back(error);
    return table::Answer::Default;
}
DialogRunning::DialogRunning() { ++running; }
DialogRunning::~DialogRunning() { --running; }
int running_dialogs() { return running; }
int SHELLEXECUTE(const void*, const std::string& verb, const std::string& file,
                 const std::string&, const std::string&, int) {
    shell_calls.push_back(verb + "|" + file);
    return 33;
}
}  // namespace kit
