// SPDX-License-Identifier: MIT
// Static text bound to a template control. The template's text stays until
// SetText; a text wider than the control wraps inside it, and only the lines
// that fit its height show.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;
class TFont;

class TSay : public TControl {
  public:
    using TextSource = std::function<std::string()>;

    // Binds the static control `id` of the dialog. Without a text source the
    // template's text stays; with one, the control shows what it yields.
    // No colour: the system's button-text colour; no font: the dialog's.
    static TSay* ReDefine(int id, TextSource source, TDialog& dialog,
                          std::optional<Color> text_color = std::nullopt,
                          std::shared_ptr<TFont> font = nullptr);

    // Shows the value at once (the control is repainted before returning).
    void SetText(const std::string& value);
    // Reads the text source again and shows it; without one, does nothing.
    void Refresh();
    // The text the control shows (UTF-8).
    std::string GetText() const;

    void SetColor(Color text_color);
    void SetFont(std::shared_ptr<TFont> font);

  protected:
    void attach(QWidget* widget) override;

  private:
    TextSource source_;
    std::optional<std::string> text_;  // set before the widget exists
    std::optional<Color> color_;
    std::shared_ptr<TFont> font_;
};

}  // namespace kit
