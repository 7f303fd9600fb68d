// SPDX-License-Identifier: MIT
#include "platform/kit/dialogunits.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "platform/text/text.h"

namespace kit {

namespace {

// a * b / c rounded half away from zero, as Windows scales dialog units.
int mul_div(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long q = (std::llabs(p) * 2 + c) / (2LL * c);
    return static_cast<int>(p < 0 ? -q : q);
}

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kDefaultPoints = 8;
constexpr const char* kDefaultFace = "MS Sans Serif";

// The character heights (the letters without the internal leading) of the
// sizes that the bitmap face "MS Sans Serif" came in, at 96 dpi. A bitmap
// face's point size is its character height in points, so each is
// points x 96 / 72 rounded to the pixel.
constexpr int kSansSerif8Points = 11;   // 10.67 px, in a 13-px cell: the dialogs' size
constexpr int kSansSerif10Points = 13;  // 13.33 px
constexpr int kSansSerif12Points = 16;
constexpr int kSansSerif14Points = 19;  // 18.67 px
constexpr int kSansSerif18Points = 24;
constexpr int kSansSerif24Points = 32;
// From the smallest up.
constexpr int kSansSerifSizes[] = {kSansSerif8Points,  kSansSerif10Points, kSansSerif12Points,
                                   kSansSerif14Points, kSansSerif18Points, kSansSerif24Points};

// Face names compare without regard to case, as the system's do.
std::string face_key(const std::string& face) { return text::upper_ascii(face); }

}  // namespace

BaseUnits base_units(const QFont& font) {
    QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average over the 52 letters, rounded to the nearest pixel.
    BaseUnits units;
    units.bx = (width / 26 + 1) / 2;
    units.by = metrics.height();
    return units;
}

QRect to_pixels(const BaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(mul_div(x, units.bx, 4), mul_div(y, units.by, 8), mul_div(cx, units.bx, 4),
                 mul_div(cy, units.by, 8));
}

std::string font_family(const std::string& face) {
    const std::string key = face_key(face);
    static const char* const sans[] = {
        "MS SANS SERIF", "MS SHELL DLG", "MS SHELL DLG 2", "MICROSOFT SANS SERIF",
        "ARIAL",         "HELV",         "SYSTEM"};
    if (std::any_of(std::begin(sans), std::end(sans), [&](const char* s) { return key == s; })) {
        return "Liberation Sans";
    }
    return face;
}

int face_pixel_size(const std::string& face, int pixels) {
    if (face_key(face) != "MS SANS SERIF") return pixels;
    int size = kSansSerifSizes[0];
    for (int s : kSansSerifSizes) {
        if (s <= pixels) size = s;
    }
    return size;
}

QFont template_font(const std::string& face, int points) {
    if (points <= 0 || face.empty()) {
        points = kDefaultPoints;
    }
    const std::string family = font_family(face.empty() ? kDefaultFace : face);
    QFont font;
    font.setFamilies({QString::fromStdString(family), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(mul_div(points, kScreenDpi, kPointsPerInch));
    return font;
}

}  // namespace kit
