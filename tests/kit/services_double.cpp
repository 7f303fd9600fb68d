// SPDX-License-Identifier: MIT
// A stand-in for the error handler while its implementation is not in the
// build: it records the error and answers Default. Weak, so the real handler
// takes its place as soon as it is linked; the tests' ErrorCatcher answers the
// real error dialog the same way.
#include "platform/kit/errorsys.h"
#include "support.h"

namespace kit {
__attribute__((weak)) table::Answer handle_error(const table::Error& error) {
    kit_test::record_error(error.description, error.operation.empty()
                                                  ? std::string()
                                                  : "Operation: " + error.operation);
    return table::Answer::Default;
}
}  // namespace kit
