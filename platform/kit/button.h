// SPDX-License-Identifier: MIT
// Push button bound to a template control, with the template's caption.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;

class TButton : public TControl {
  public:
    using Action = std::function<void()>;

    // Binds the button `id` of the dialog. A click (or Enter/Space on it, or
    // Enter anywhere when it is the default button) runs the action, but not
    // while the action still runs: a click during it is dropped.
    static TButton* ReDefine(int id, Action action, TDialog& dialog);

    // Runs the action as a click does (nothing while it is running).
    void Click();
    // True while the action runs.
    bool running() const { return running_; }

  protected:
    void attach(QWidget* widget) override;

  private:
    Action action_;
    bool running_ = false;
};

}  // namespace kit
