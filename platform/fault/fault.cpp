// SPDX-License-Identifier: MIT
#include "platform/fault/fault.h"

#include <utility>

namespace fault {

namespace {

Handler& handler() {
    static Handler h;
    return h;
}

}  // namespace

Handler set_handler(Handler h) { return std::exchange(handler(), std::move(h)); }

Handler installed_handler() { return handler(); }

Answer raise(const Error& error) {
    // A copy: the handler may install another one while it runs.
    const Handler h = handler();
    if (!h) return Answer::Default;
    const Answer a = h(error);
    if (a == Answer::Retry && !error.can_retry) return Answer::Default;
    return a;
}

}  // namespace fault
