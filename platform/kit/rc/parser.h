// SPDX-License-Identifier: MIT
// The resource script parser. The script is the part of a Windows resource
// script that the program's resources use (see lexer.h for its tokens):
//     LANGUAGE number, number             (read and passed over)
//     NAME ICON "file"    NAME BITMAP "file"
//     NAME DIALOG x, y, cx, cy
//       [STYLE styles]  [CAPTION "text"]  [FONT points, "face"]
//     BEGIN
//       CONTROL "text", id, "class", styles, x, y, cx, cy
//       DEFPUSHBUTTON | PUSHBUTTON | GROUPBOX | LTEXT | RTEXT | CTEXT | ICON
//           "text", id, x, y, cx, cy [, styles]
//       EDITTEXT | COMBOBOX  id, x, y, cx, cy [, styles]
//     END
// where styles are style names and numbers joined by "|", added to the
// statement's default styles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kit/rc/template.h"

namespace kit {

// The outcome of parsing: the script, or an error with its line (1-based).
struct ParseResult {
    std::optional<ResourceScript> script;
    std::string error;
    int line = 0;
};

// Parses resource script text (UTF-8).
ParseResult parse_resource_script(std::string_view text);

}  // namespace kit
