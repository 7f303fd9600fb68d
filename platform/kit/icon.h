// SPDX-License-Identifier: MIT
// An icon of the program's resources. A template's SS_ICON control shows the
// icon its text names by itself; TIcon binds such a control to another icon.
#pragma once

#include <string>

#include "platform/kit/control.h"

namespace kit {

class TDialog;

class TIcon : public TControl {
  public:
    // Binds the icon control `id` to the icon resource `resource`.
    static TIcon* ReDefine(int id, const std::string& resource, TDialog& dialog);

  protected:
    void attach(QWidget* widget) override;

  private:
    std::string resource_;
};

}  // namespace kit
