// SPDX-License-Identifier: MIT
// The short warning tone of the grid and its in-place editor.
#pragma once

namespace kit {

// Sounds a tone of the given frequency (Hz) and duration (eighteenths of a
// second). The desktop offers no tone of a chosen pitch, so this is the
// desktop's own warning beep, whatever the frequency.
void TONE(int frequency, int duration = 1);

// How many tones the process has sounded: a plain reading for whoever needs
// to know that a warning was given.
long tones_sounded();

}  // namespace kit
