// SPDX-License-Identifier: MIT
#include "support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "platform/kit/dialog.h"
#include "platform/kit/errordialog.h"

namespace kit_test {

namespace {
std::vector<Caught> caught;
}

ErrorCatcher::ErrorCatcher() : previous_dir_(QDir::currentPath()), timer_(new QTimer) {
    caught.clear();
    QDir::setCurrent(dir_.path());
    QObject::connect(timer_.get(), &QTimer::timeout, [] {
        auto* dialog = qobject_cast<kit::ErrorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        auto text = [&](const char* name) {
            auto* label = dialog->findChild<QLabel*>(name);
            return label ? label->text().toStdString() : std::string();
        };
        caught.push_back({text("description"), text("details")});
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == "&Default") {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "the error dialog offers no Default";
        dialog->close();
    });
    timer_->start(5);
}

ErrorCatcher::~ErrorCatcher() { QDir::setCurrent(previous_dir_); }

std::vector<Caught> ErrorCatcher::take() { return std::exchange(caught, {}); }

int run_modal(kit::TDialog& dialog, const std::function<void()>& body) {
    bool ran = false;
    int result = dialog.Activate(true, {}, [&] {
        QTimer::singleShot(0, dialog.widget(), [&] {
            if (!QTest::qWaitForWindowExposed(dialog.widget())) ADD_FAILURE() << "not shown";
            ran = true;
            body();
            if (dialog.running() && dialog.widget()->isVisible()) dialog.End(0);
        });
    });
    EXPECT_TRUE(ran) << "the dialog did not run";
    return result;
}

}  // namespace kit_test
