// SPDX-License-Identifier: MIT
#include "support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

#include "platform/kit/dialog.h"

namespace kit_test {

// The third argument to Activate schedules body on a zero-delay timer owned by the dialog's
// widget, so body runs once the modal loop is taking events. ran shows whether that ever happened
// before Activate returned.
int run_modal(kit::TDialog& dialog, const std::function<void()>& body) {
    bool ran = false;
    int result = dialog.Activate(true, {}, [&] {
        QTimer::singleShot(0, dialog.widget(), [&] {
            if (!QTest::qWaitForWindowExposed(dialog.widget())) ADD_FAILURE() << "not shown";
            ran = true;
            body();
            // Ends with 0 only if body left the dialog running and visible.
            if (dialog.running() && dialog.widget()->isVisible()) dialog.End(0);
        });
    });
    EXPECT_TRUE(ran) << "the dialog did not run";
    return result;
}

}  // namespace kit_test
