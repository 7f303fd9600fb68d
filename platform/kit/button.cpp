// SPDX-License-Identifier: MIT
#include "platform/kit/button.h"

#include <QAbstractButton>

#include "platform/kit/dialog.h"

namespace kit {

TButton* TButton::ReDefine(int id, Action action, TDialog& dialog) {
    std::unique_ptr<TButton> button(new TButton);
    button->action_ = std::move(action);
    return dialog.bind(id, std::move(button));
}

void TButton::attach(QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
    QObject::connect(button, &QAbstractButton::clicked, button, [this] { Click(); });
}

void TButton::Click() {
    // A click while the action runs (from a nested event loop) is dropped.
    if (running_ || !action_) return;
    running_ = true;
    Action action = action_;
    action();
    running_ = false;
}

}  // namespace kit
