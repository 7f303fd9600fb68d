// SPDX-License-Identifier: MIT
// A fault handler for tests: while it lives it is the installed handler,
// answers each raised error as the test scripts it (Default once the script
// runs out), and keeps every error it was handed with the call stack of
// that moment. The handler that was installed before comes back after it.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault/callstack.h"
#include "platform/fault/fault.h"

namespace felimetro_test {

class ScriptedHandler {
  public:
    explicit ScriptedHandler(std::deque<fault::Answer> answers = {})
        : answers_(std::move(answers)) {
        previous_ = fault::set_handler([this](const fault::Error& e) {
            errors.push_back(e);
            stacks.push_back(fault::call_stack());
            if (answers_.empty()) return fault::Answer::Default;
            const fault::Answer a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    ~ScriptedHandler() { fault::set_handler(std::move(previous_)); }
    ScriptedHandler(const ScriptedHandler&) = delete;
    ScriptedHandler& operator=(const ScriptedHandler&) = delete;

    // The errors since the last call, and forgets them.
    std::vector<fault::Error> take() {
        stacks.clear();
        return std::exchange(errors, {});
    }

    std::vector<fault::Error> errors;
    std::vector<std::vector<std::string>> stacks;  // innermost first, one per error

  private:
    std::deque<fault::Answer> answers_;
    fault::Handler previous_;
};

}  // namespace felimetro_test
