// SPDX-License-Identifier: MIT
// A multi-line text over a template edit control, bound to a variable
// through a get/set closure. The text limit is lifted; lines wrap at word
// boundaries; the vertical scroll bar scrolls. The template's ES_READONLY
// style (or the read-only flag) keeps the text unchanged: typing, pasting,
// cutting and deleting do nothing, while selecting and copying work. The
// text is written back through the closure when the control loses the focus.
// A CR LF pair in the text starts a new line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;

class TMultiGet : public TControl {
  public:
    // Without an argument yields the text; with one stores it and yields it.
    using GetSet = std::function<std::string(std::optional<std::string>)>;

    static TMultiGet* ReDefine(int id, GetSet value, TDialog& dialog, bool read_only = false);

    // The text the control holds, lines joined by CR LF (UTF-8).
    std::string GetText() const;
    // True when the text cannot be changed.
    bool read_only() const;
    // Writes the control's text back through the closure.
    void Assign();

  protected:
    void attach(QWidget* widget) override;

  private:
    GetSet value_;
    bool read_only_flag_ = false;
};

}  // namespace kit
