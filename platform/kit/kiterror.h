// SPDX-License-Identifier: MIT
// The kit's own run-time errors, raised through the fault layer's installed
// handler as the engine's are. The caller goes on after any answer.
#pragma once

#include <string>

namespace kit {

// Generic code of the kit's errors (the engine's codes stay below 100).
inline constexpr int kKitErrorGencode = 100;

// "Cannot create Dialog Box" with "Resource: " + name, or "Title: " + title
// for a dialog without a template.
void raise_cannot_create(const std::string& detail);
// "Non defined Id" with "No: " + id.
void raise_undefined_id(int id);

}  // namespace kit
