// SPDX-License-Identifier: MIT
// Answers the next modal window from a timer, as a person would: the action
// runs once the window is up and active, with the window as its argument.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kit_test {

// Calls action(window) on the first modal window that is shown and active,
// polling from the event loop. A window that never comes within timeout_ms
// fails the test, and a modal window still up then is closed so the test
// does not hang.
inline void answer_modal(std::function<void(QWidget*)> action, int timeout_ms = 5000) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeout_ms]() {
        QWidget* modal = QApplication::activeModalWidget();
        const bool ready =
            modal != nullptr && modal->isVisible() && QApplication::activeWindow() == modal;
        if (!ready && clock->elapsed() <= timeout_ms) return;
        timer->stop();
        timer->deleteLater();
        if (ready) {
            action(modal);
        } else {
            ADD_FAILURE() << "no active modal window within " << timeout_ms << " ms";
            if (modal != nullptr) modal->close();
        }
    });
    timer->start(10);
}

}  // namespace kit_test
