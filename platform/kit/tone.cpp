// SPDX-License-Identifier: MIT
#include "platform/kit/tone.h"

#include <QApplication>

namespace kit {
namespace {
long g_tones = 0;
}

void TONE(int /*frequency*/, int /*duration*/) {
    ++g_tones;
    QApplication::beep();
}

long tones_sounded() { return g_tones; }

}  // namespace kit
