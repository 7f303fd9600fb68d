// SPDX-License-Identifier: MIT
// Dialog templates: the resource script as plain structs. No widget is made
// here; TDialog builds its window from these structs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/rc/styles.h"

namespace kit {

// One control of a dialog template.
struct ControlTemplate {
    std::string class_name;  // "BUTTON", "STATIC", "EDIT", "COMBOBOX", or a class of its own
    std::string text;        // the caption, or the resource name of an SS_ICON control
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    Style style = 0;                   // WS_CHILD and WS_VISIBLE included
};

// One dialog template, its controls in template order (the tab order).
struct DialogTemplate {
    std::string name;                  // as the script spells it; looked up without regard to case
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx, cy are the client area
    Style style = 0;
    std::string caption;
    int font_points = 0;  // 0 when the template gives no FONT
    std::string font_face;
    std::vector<ControlTemplate> controls;

    // The control with this id, or nullptr.
    const ControlTemplate* control(int id) const;
};

// A named file resource (ICON or BITMAP) of the script.
struct FileResource {
    std::string name;
    std::string file;
};

// A whole resource script.
struct ResourceScript {
    std::vector<DialogTemplate> dialogs;
    std::vector<FileResource> icons;
    std::vector<FileResource> bitmaps;

    // Look-ups by name, without regard to case; nullptr when missing.
    const DialogTemplate* dialog(std::string_view name) const;
    const FileResource* icon(std::string_view name) const;
    const FileResource* bitmap(std::string_view name) const;
};

}  // namespace kit
