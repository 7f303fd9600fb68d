// SPDX-License-Identifier: MIT
// The program's resources: its resource script, embedded with the Qt resource
// system as ":/resources/felimetro.rc" and parsed once, and the icons and
// bitmaps that the script names, embedded beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/rc/template.h"

class QIcon;
class QPixmap;

namespace kit {

// The program's own resource script; an empty script when it is missing or
// does not parse.
const ResourceScript& program_resources();

// The embedded path (":/resources/<file>") of the icon or bitmap of that name,
// empty when the script names no such resource.
std::string icon_path(std::string_view name);
std::string bitmap_path(std::string_view name);

// The icon group of that name (without regard to case); an empty icon when the
// script or the image is missing.
QIcon load_icon(std::string_view name);

// The bitmap of that name (without regard to case); a null pixmap when the
// script or the image is missing.
QPixmap load_bitmap(std::string_view name);

}  // namespace kit
