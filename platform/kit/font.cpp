// SPDX-License-Identifier: MIT
#include "platform/kit/font.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <map>
#include <tuple>

#include "platform/kit/dialogunits.h"
#include "platform/text/text.h"

namespace kit {

namespace {

using Key = std::tuple<std::string, int, int, bool, bool, bool, bool>;

// Live fonts by request; a font dies with its last holder.
std::map<Key, std::weak_ptr<TFont>>& cache() {
    static std::map<Key, std::weak_ptr<TFont>> fonts;
    return fonts;
}

constexpr int kDefaultPixels = 11;  // 8 points at 96 dpi

}  // namespace

std::shared_ptr<TFont> TFont::New(const std::string& face, int width, int height, bool bold,
                                  bool italic, bool underline, bool strikeout) {
    // Face names compare without regard to case, as the system's do.
    Key key{text::upper_ascii(face), width, height, bold, italic, underline, strikeout};
    auto& fonts = cache();
    if (auto it = fonts.find(key); it != fonts.end()) {
        if (auto live = it->second.lock()) return live;
    }
    std::shared_ptr<TFont> font(new TFont(face, width, height, bold, italic, underline, strikeout));
    fonts[key] = font;
    return font;
}

TFont::TFont(const std::string& face, int width, int height, bool bold, bool italic, bool underline,
             bool strikeout)
    : face_(face),
      width_(width),
      height_(height),
      bold_(bold),
      italic_(italic),
      underline_(underline),
      strikeout_(strikeout),
      font_(std::make_unique<QFont>()) {
    QFont& f = *font_;
    f.setFamilies({QString::fromStdString(font_family(face)), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    int pixels = kDefaultPixels;
    if (height < 0) {
        // The character height: the letters without the internal leading,
        // which is the pixel size of the font.
        pixels = -height;
    } else if (height > 0) {
        // The cell height: the largest pixel size whose line fits in it.
        pixels = height;
        f.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(f).height() > height) {
            f.setPixelSize(--pixels);
        }
    }
    // A face of fixed sizes is drawn at the one that the request gets.
    f.setPixelSize(face_pixel_size(face, pixels));
    if (width > 0) {
        // Stretch the face so that its average character is `width` wide.
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(width * 100 / natural, 1, 4000));
    }
}

TFont::~TFont() = default;

const QFont& TFont::qfont() const { return *font_; }

}  // namespace kit
