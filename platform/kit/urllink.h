// SPDX-License-Identifier: MIT
// A web link over a template static control: blue text, red under the
// pointer, purple once clicked (for the rest of the run), underlined, a hand
// pointer and a tooltip. When the dialog opens the control is resized to the
// extent of its text in its font, keeping the template's top-left corner, so
// the text alone is the clickable area.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;
class TFont;

class TURLLink : public TControl {
  public:
    using Action = std::function<void()>;

    static constexpr Color kNormal = RGB(0, 0, 255);
    static constexpr Color kOver = RGB(255, 0, 0);
    static constexpr Color kVisited = RGB(128, 0, 128);

    // Binds the static control `id`: shows `text`, opens `target`. A left press
    // makes purple the normal colour, then runs the action; without an action
    // it asks the shell to "open" the target (SHELLEXECUTE, with the link's
    // window as parent). No font: the dialog's, underlined.
    static TURLLink* ReDefine(int id, TDialog& dialog, const std::string& text,
                              const std::string& target, const std::string& tooltip,
                              std::shared_ptr<TFont> font = nullptr, Action action = {});

    // The colour the text is drawn in now.
    Color current_color() const { return current_; }
    bool visited() const { return visited_; }

    // What the widget reports; public for its event hooks.
    void pointer_entered();
    void pointer_left();
    void pressed();

  protected:
    void attach(QWidget* widget) override;

  private:
    void paint_color(Color color);

    std::string text_;
    std::string target_;
    std::string tooltip_;
    std::shared_ptr<TFont> font_;
    Action action_;
    bool visited_ = false;
    Color current_ = kNormal;
};

}  // namespace kit
