// SPDX-License-Identifier: MIT
// A bitmap of the program's resources shown in a template control of class
// "TBitMap", stretched to fill it, with an action on a left press.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;

class TBitmap : public TControl {
  public:
    using Action = std::function<void()>;

    // The window class the kit registers for the bitmap control.
    static constexpr const char* kClassName = "TBITMAP";

    // Registers the class (so the template can be created), then binds the
    // control `id` to show the bitmap resource `resource`. A missing image
    // leaves the control empty. Each left press runs the action once; the
    // second press of a double click, the right button and the middle one do
    // nothing. The pointer over it is the arrow.
    static TBitmap* ReDefine(int id, const std::string& resource, Action action, TDialog& dialog);

    // Makes sure the class is registered (ReDefine does it too).
    static void ensure_class();

  protected:
    void attach(QWidget* widget) override;

  private:
    std::string resource_;
    Action action_;
};

}  // namespace kit
