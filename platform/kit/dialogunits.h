// SPDX-License-Identifier: MIT
// Dialog units. A template gives positions and sizes in units of its font:
// the horizontal base unit is the average width of "A".."Z" and "a".."z", the
// vertical one the font's height; x px = du * bx / 4, y px = du * by / 8.
#pragma once

#include <string>

class QFont;
class QRect;

namespace kit {

struct BaseUnits {
    int bx = 0;  // pixels per 4 horizontal dialog units
    int by = 0;  // pixels per 8 vertical dialog units
};

// The base units of a font, from its metrics.
BaseUnits base_units(const QFont& font);

// The one conversion of a rectangle in dialog units to pixels.
QRect to_pixels(const BaseUnits& units, int x, int y, int cx, int cy);

// The font of a template (its FONT statement), as drawn here: at 96 dots per
// inch, so 8 points are 11 pixels; "MS Sans Serif" (in any case) becomes
// Liberation Sans, then the system sans. Points 0 or an empty face give the
// kit's default, 8-point "MS Sans Serif".
QFont template_font(const std::string& face, int points);

// The family that stands in for a face name: "MS Sans Serif" and the other
// Windows sans faces give "Liberation Sans"; other names stay.
std::string font_family(const std::string& face);

// The character height in pixels at which a request for `pixels` of the face
// is drawn. "MS Sans Serif" (in any case) came only in the fixed sizes 8, 10,
// 12, 14, 18 and 24 points, and a request got the largest of them whose
// character height does not exceed it (the smallest below all of them): 12
// pixels give the 8-point size, 11 pixels; 14 give the 10-point size, 13.
// Any other face keeps the size asked for.
int face_pixel_size(const std::string& face, int pixels);

}  // namespace kit
