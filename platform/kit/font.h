// SPDX-License-Identifier: MIT
// Fonts. A negative height is the character height in pixels (the size of
// the letters without the leading); a positive one the whole cell height; 0
// the default height. "MS Sans Serif" is drawn at the largest of its fixed
// sizes that the request allows (see face_pixel_size). Identical requests
// share one font object.
#pragma once

#include <memory>
#include <string>

class QFont;

namespace kit {

class TFont {
  public:
    // The font of that face, width (0: the face's own), height, and options.
    // The same arguments give back the same object while it lives.
    static std::shared_ptr<TFont> New(const std::string& face, int width, int height,
                                      bool bold = false, bool italic = false,
                                      bool underline = false, bool strikeout = false);

    const std::string& face() const { return face_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool bold() const { return bold_; }
    bool italic() const { return italic_; }
    bool underline() const { return underline_; }
    bool strikeout() const { return strikeout_; }

    // The font as the widgets draw with it.
    const QFont& qfont() const;

    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

  private:
    TFont(const std::string& face, int width, int height, bool bold, bool italic, bool underline,
          bool strikeout);

    std::string face_;
    int width_;
    int height_;
    bool bold_;
    bool italic_;
    bool underline_;
    bool strikeout_;
    std::unique_ptr<QFont> font_;
};

}  // namespace kit
