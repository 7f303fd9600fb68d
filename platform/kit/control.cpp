// SPDX-License-Identifier: MIT
#include "platform/kit/control.h"

namespace kit {

TControl::~TControl() = default;

void TControl::attach(QWidget*) {}

}  // namespace kit
