// SPDX-License-Identifier: MIT
// The message boxes: icon, caption, text with its line breaks, buttons, the
// preselected answer and what each way of closing answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "kit/modal_answer.h"
#include "platform/kit/msgbox.h"

namespace {

using kit_test::answer_modal;

// What a box looked like when it came up.
struct Seen {
    // Stays false when the window is not a QMessageBox. All other fields then keep these defaults.
    bool is_box = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QStringList buttons;  // the visible buttons' texts
    // Empty when the box has no default button.
    QString default_button;
    // Empty unless the focus widget is a button.
    QString focused;
    // The box's parent widget; null when it has none.
    QWidget* owner = nullptr;
    bool modal = false;
};

// Returns a default Seen for any other window, which is why tests assert is_box before anything
// else. Hidden buttons are left out of the button list.
Seen look_at(QWidget* window) {
    Seen seen;
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box == nullptr) return seen;
    seen.is_box = true;
    seen.icon = box->icon();
    seen.caption = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons()) {
        if (button->isVisible()) seen.buttons << button->text();
    }
    // Sorting makes comparisons independent of the box's button order; for example, Yes and No
    // always compare as "&No", "&Yes".
    seen.buttons.sort();
    if (box->defaultButton() != nullptr) seen.default_button = box->defaultButton()->text();
    if (auto* focus = qobject_cast<QAbstractButton*>(box->focusWidget())) {
        seen.focused = focus->text();
    }
    seen.owner = box->parentWidget();
    seen.modal = box->isModal();
    return seen;
}

// Returns the first visible button whose text matches exactly, mnemonic ampersand included, or
// null if there is none.
QAbstractButton* button_with_text(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
}

// Looks at the box, then presses the button with that text.
void look_and_click(Seen& seen, const QString& text) {
    // The handler is installed before the call that shows the box, since that call returns only
    // after the box closes. The handler records what the box shows, then clicks the button.
    answer_modal([&seen, text](QWidget* window) {
        seen = look_at(window);
        QAbstractButton* button = button_with_text(window, text);
        // Without a matching button, the failure lists the buttons that were there, and the window
        // is closed so the modal call still returns.
        if (button == nullptr) {
            ADD_FAILURE() << "no button " << text.toStdString() << " among "
                          << seen.buttons.join(QLatin1Char('|')).toStdString();
            window->close();
            return;
        }
        button->click();
    });
}

// Looks at the box, then presses a key on the widget that has the focus.
void look_and_press(Seen& seen, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    answer_modal([&seen, key, modifiers](QWidget* window) {
        seen = look_at(window);
        // The key goes to the focused widget, as a real keypress would. If nothing has focus, the
        // window itself receives it.
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, key, modifiers);
    });
}

// Both functions share one signature, so a function pointer in each case chooses which box is
// shown.
TEST(MessageBoxes, InfoAndStopShowTheirIconCaptionTextAndOk) {
    struct Case {
        const char* name;
        void (*show)(const std::string&, const std::string&);
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{"MSGINFO", kit::MSGINFO, QMessageBox::Information},
                          {"MSGSTOP", kit::MSGSTOP, QMessageBox::Critical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        look_and_click(seen, QStringLiteral("OK"));
        // The answer was installed above; this call blocks until the OK click closes the box.
        c.show("Prima riga\r\rterza <b>riga</b>\r", "IL FELIMETRO");
        ASSERT_TRUE(seen.is_box);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.caption, QStringLiteral("IL FELIMETRO"));
        // Each CR is a line break, and markup stays text.
        EXPECT_EQ(seen.text, QStringLiteral("Prima riga\n\nterza <b>riga</b>\n"));
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_TRUE(seen.modal);
    }
}

// A CR LF pair must become one line break, not two.
TEST(MessageBoxes, CrLfIsOneLineBreakAndAccentsSurvive) {
    Seen seen;
    look_and_press(seen, Qt::Key_Return);
    kit::MSGSTOP("Il file non esiste\r\nControllare l'età", "FUNC Versione()");
    EXPECT_EQ(seen.text, QStringLiteral("Il file non esiste\nControllare l'età"));
    EXPECT_EQ(seen.caption, QStringLiteral("FUNC Versione()"));
}

// No is both the default button and the focus. So Return, Space, Esc and the close box all answer
// false, and only clicking Yes answers true.
TEST(MessageBoxes, NoYesHasNoPreselectedAndTrueOnlyForYes) {
    {
        Seen seen;
        look_and_press(seen, Qt::Key_Return);
        EXPECT_FALSE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.caption, QStringLiteral("CANCELLAZIONE"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));
        EXPECT_EQ(seen.default_button, QStringLiteral("&No"));
        EXPECT_EQ(seen.focused, QStringLiteral("&No"));
    }
    {
        SCOPED_TRACE("Space on the focused button");
        Seen seen;
        look_and_press(seen, Qt::Key_Space);
        EXPECT_FALSE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
    }
    {
        SCOPED_TRACE("Esc");
        Seen seen;
        look_and_press(seen, Qt::Key_Escape);
        EXPECT_FALSE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
    }
    {
        SCOPED_TRACE("the close box");
        // This case needs no Seen; the handler only closes the box.
        answer_modal([](QWidget* window) { window->close(); });
        EXPECT_FALSE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
    }
    {
        SCOPED_TRACE("No clicked");
        Seen seen;
        look_and_click(seen, QStringLiteral("&No"));
        EXPECT_FALSE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
    }
    {
        SCOPED_TRACE("Yes clicked");
        Seen seen;
        look_and_click(seen, QStringLiteral("&Yes"));
        EXPECT_TRUE(kit::MSGNOYES("Cancello il micio?", "CANCELLAZIONE"));
    }
}

// ALERT returns the 1-based position of the option pressed: the second of three gives 2, and
// closing without choosing gives 0.
TEST(MessageBoxes, AlertAnswersTheNumberOfTheButtonPressed) {
    const std::vector<std::string> options = {"&Primo", "&Secondo", "&Terzo"};
    {
        Seen seen;
        look_and_click(seen, QStringLiteral("&Secondo"));
        EXPECT_EQ(kit::ALERT("Scegli\rbene", options, "Scelta"), 2);
        EXPECT_EQ(seen.caption, QStringLiteral("Scelta"));
        EXPECT_EQ(seen.text, QStringLiteral("Scegli\nbene"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Primo"), QStringLiteral("&Secondo"),
                                             QStringLiteral("&Terzo")}));
        // The first option is preselected.
        EXPECT_EQ(seen.default_button, QStringLiteral("&Primo"));
    }
    {
        SCOPED_TRACE("the accelerator");
        Seen seen;
        // Alt+T triggers the &Terzo mnemonic, the third option, so the answer is 3.
        look_and_press(seen, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(kit::ALERT("Scegli", options, "Scelta"), 3);
    }
    {
        SCOPED_TRACE("Esc presses no option");
        Seen seen;
        look_and_press(seen, Qt::Key_Escape);
        EXPECT_EQ(kit::ALERT("Scegli", options, "Scelta"), 0);
    }
    {
        SCOPED_TRACE("the close box presses no option");
        answer_modal([](QWidget* window) { window->close(); });
        EXPECT_EQ(kit::ALERT("Scegli", options, "Scelta"), 0);
    }
}

// A single option answers 1 when pressed, and this box shows the warning icon.
TEST(MessageBoxes, AlertOfTheInPlaceEditor) {
    Seen seen;
    look_and_press(seen, Qt::Key_Return);
    EXPECT_EQ(kit::ALERT("Write Error, Operation Cancelled", {"&OK"}, "Attention"), 1);
    EXPECT_EQ(seen.caption, QStringLiteral("Attention"));
    EXPECT_EQ(seen.text, QStringLiteral("Write Error, Operation Cancelled"));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("&OK")});
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

// With no window open, the box has no parent. Once a top-level widget is shown and active, that
// widget becomes the box's parent.
TEST(MessageBoxes, OwnedByTheActiveWindowAndByNoneBeforeIt) {
    {
        Seen seen;
        look_and_click(seen, QStringLiteral("OK"));
        kit::MSGINFO("Nessuna finestra", "IL FELIMETRO");
        EXPECT_EQ(seen.owner, nullptr);
    }
    QWidget main_window;
    main_window.setWindowTitle(QStringLiteral("FELIMETRO"));
    main_window.show();
    main_window.activateWindow();
    // Waits until the window is really active, since the box's owner is taken from the active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main_window));
    Seen seen;
    look_and_click(seen, QStringLiteral("&Yes"));
    EXPECT_TRUE(kit::MSGNOYES("Cancello?", "CANCELLAZIONE"));
    EXPECT_EQ(seen.owner, &main_window);
}

}  // namespace
