// SPDX-License-Identifier: MIT
#include "platform/kit/kiterror.h"

#include "platform/fault/fault.h"

namespace kit {

namespace {

// Every kit error carries the kit's generic code, refuses a retry and allows a default. The detail
// goes in the operation field, and the answer of fault::raise is not read.
void raise(const std::string& description, const std::string& detail, int subcode) {
    fault::Error error;
    error.gencode = kKitErrorGencode;
    error.subcode = subcode;
    error.operation = detail;
    error.description = description;
    error.can_retry = false;
    error.can_default = true;
    fault::raise(error);
}

}  // namespace

void raise_cannot_create(const std::string& detail) {
    raise("Cannot create Dialog Box", detail, 0);
}

// For example, id 7 gives the operation text "No: 7".
void raise_undefined_id(int id) { raise("Non defined Id", "No: " + std::to_string(id), 0); }

}  // namespace kit
