// SPDX-License-Identifier: MIT
// Run-time faults: the error a layer raises, the answer its handler gives,
// and the one installed handler that every raised error reaches, whichever
// layer raised it. Errors the user can meet travel as these values, never
// as exceptions across layers.
#pragma once

#include <functional>
#include <string>

namespace fault {

// A run-time error, as the handler receives it.
struct Error {
    int gencode = 0;          // generic kind (open, create, corruption, no area, no alias, ...)
    int subcode = 0;          // the raiser's subcode: the engine's 1001, 1002, ..., 2001
    std::string operation;    // the operation that failed, such as "DBUSEAREA"
    std::string filename;     // the file concerned, as the caller named it; may be empty
    std::string description;  // in the selected language ("Open error" / "Errore in apertura")
    bool can_retry = false;
    bool can_default = false;
    int os_code = 0;  // errno of the failed system call, 0 when none
    // Refused because another process holds the file, or access denied.
    bool sharing = false;
};

// What the handler answers: repeat the operation, or let it fail and go on.
// Quitting is not an answer: a handler that quits ends the program itself.
enum class Answer { Retry, Default };

using Handler = std::function<Answer(const Error&)>;

// Installs the handler that every raised error reaches; returns the
// previous one. An empty handler uninstalls.
Handler set_handler(Handler handler);
// The handler installed now, empty when none is.
Handler installed_handler();

// Hands the error to the installed handler and gives its answer: Default
// when none is installed, and Default for a Retry the error does not allow.
// The handler may install another one while it runs.
Answer raise(const Error& error);

}  // namespace fault
