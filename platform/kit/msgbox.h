// SPDX-License-Identifier: MIT
// The kit's message boxes. Texts are UTF-8; a "\r" breaks the line. Each box
// is modal and owned by the active window (none before the first dialog).
#pragma once

#include <string>
#include <vector>

namespace kit {

// Information icon, OK.
void MSGINFO(const std::string& text, const std::string& caption);
// Stop (error) icon, OK.
void MSGSTOP(const std::string& text, const std::string& caption);
// Question icon, Yes and No, No preselected; true only for Yes.
bool MSGNOYES(const std::string& text, const std::string& caption);
// A box with one button per option ("&OK": the "&" marks the accelerator);
// returns the 1-based number of the button pressed, 0 when closed otherwise.
int ALERT(const std::string& text, const std::vector<std::string>& options = {"&OK"},
          const std::string& caption = "Alert");

}  // namespace kit
