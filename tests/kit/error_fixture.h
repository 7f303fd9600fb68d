// SPDX-License-Identifier: MIT
// What the error-handler tests share: a realistic engine error and a press of
// the error dialog's buttons by their text.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "support/sample_error.h"

namespace kit_test {

using felimetro_test::open_error;

// The visible button of the window with that text, nullptr when none.
inline QAbstractButton* button_with_text(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
}

// Presses the button of the window that has that text; without one the test
// fails and the window is closed, so that nothing hangs.
inline void click_on(QWidget* window, const QString& text) {
    QAbstractButton* button = button_with_text(window, text);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << text.toStdString();
        window->close();
        return;
    }
    button->click();
}

}  // namespace kit_test
