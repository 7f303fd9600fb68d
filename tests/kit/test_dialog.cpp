// SPDX-License-Identifier: MIT
// Dialogs: creation from the templates and its errors, the modal loop and the
// ways it ends, focus, centring, fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/fault/callstack.h"
#include "platform/kit/bitmap.h"
#include "platform/kit/button.h"
#include "platform/kit/classregistry.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"
#include "platform/kit/kiterror.h"
#include "platform/kit/say.h"
#include "support.h"
#include "support/scripted_handler.h"

using namespace kit;
using felimetro_test::ScriptedHandler;
using kit_test::run_modal;

namespace {

// The main dialog as the program builds it, without its handlers.
std::unique_ptr<TDialog> main_dialog(std::shared_ptr<TFont> font = nullptr) {
    auto d = TDialog::New("FELIMETRO", "Title", nullptr, std::move(font));
    TBitmap::ReDefine(110, "ZENDRA", {}, *d);
    return d;
}

// A kit error as the installed handler receives it: the description, the
// operation as its only particular (no subcode, file or OS error), and a
// default allowed but no retry.
void expect_kit_error(const fault::Error& e, const std::string& description,
                      const std::string& operation) {
    EXPECT_EQ(e.gencode, kKitErrorGencode);
    EXPECT_EQ(e.description, description);
    EXPECT_EQ(e.operation, operation);
    EXPECT_EQ(e.subcode, 0);
    EXPECT_EQ(e.filename, "");
    EXPECT_EQ(e.os_code, 0);
    EXPECT_TRUE(e.can_default);
    EXPECT_FALSE(e.can_retry);
}

}  // namespace

TEST(DialogErrors, MissingTemplateCannotBeCreated) {
    ScriptedHandler errors;
    auto d = TDialog::New("NOSUCH", "Caption");
    EXPECT_TRUE(errors.take().empty()) << "raised when activated";
    EXPECT_EQ(d->Activate(), 0);
    auto caught = errors.take();
    ASSERT_EQ(caught.size(), 1u);
    expect_kit_error(caught[0], "Cannot create Dialog Box", "Resource: NOSUCH");
    EXPECT_FALSE(d->running());
}

TEST(DialogErrors, UnregisteredClassFailsTheWholeTemplateUntilRegistered) {
    // The register's template names the grid class "TWBrowse".
    ASSERT_FALSE(class_registered("TWBROWSE"));
    ScriptedHandler errors;
    {
        auto d = TDialog::New("MICI", "Register");
        EXPECT_EQ(d->Activate(), 0);
        auto caught = errors.take();
        ASSERT_EQ(caught.size(), 1u);
        expect_kit_error(caught[0], "Cannot create Dialog Box", "Resource: MICI");
        EXPECT_EQ(d->control_widget(101), nullptr) << "no control was created";
    }
    // The class stays registered for the rest of the run.
    static QWidget* made = nullptr;
    register_class("TWBROWSE", [](QWidget* parent) {
        made = new QLabel("grid", parent);
        return made;
    });
    // Registering again is silent and keeps the first factory.
    register_class("twbrowse", [](QWidget* parent) { return new QWidget(parent); });
    EXPECT_TRUE(class_registered("TWBrowse"));

    auto d = TDialog::New("MICI", "Register");
    int result = run_modal(*d, [&] {
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(d->control_widget(103), made);
        EXPECT_EQ(made->parentWidget(), d->widget());
        // Placed at 7,8 du, 261 x 107 du.
        const BaseUnits u = base_units(template_font("MS Sans Serif", 8));
        EXPECT_EQ(made->geometry(), to_pixels(u, 7, 8, 261, 107));
        d->End();
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(errors.take().empty());
}

TEST(DialogErrors, MissingIdIsNonDefinedId) {
    ScriptedHandler errors;
    auto d = TDialog::New("MSG", "Box");
    TSay* say = TSay::ReDefine(999, {}, *d);
    auto caught = errors.take();
    ASSERT_EQ(caught.size(), 1u);
    expect_kit_error(caught[0], "Non defined Id", "No: 999");
    // The dialog still works; the object stays without a widget.
    ASSERT_NE(say, nullptr);
    say->SetText("ignored");
    EXPECT_EQ(run_modal(*d, [&] { EXPECT_EQ(say->widget(), nullptr); }), 0);
}

TEST(DialogErrors, StandardClassesAreAlwaysThere) {
    for (const char* name : {"BUTTON", "static", "Edit", "COMBOBOX", "LISTBOX", "SCROLLBAR"}) {
        EXPECT_TRUE(class_registered(name)) << name;
    }
    EXPECT_FALSE(class_registered("NOSUCHCLASS"));
}

TEST(Dialog, EndsWithResultTwoByEndEscAndCloseBox) {
    struct Case {
        const char* name;
        std::function<void(TDialog&)> end;
    };
    const Case cases[] = {
        {"End", [](TDialog& d) { d.End(); }},
        {"Esc", [](TDialog& d) { QTest::keyClick(d.widget()->focusWidget(), Qt::Key_Escape); }},
        {"Esc on the dialog", [](TDialog& d) { QTest::keyClick(d.widget(), Qt::Key_Escape); }},
        {"close box", [](TDialog& d) { d.widget()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = TDialog::New("MSG", "Box");
        bool still_running = true;
        int result = run_modal(*d, [&] {
            c.end(*d);
            still_running = d->widget()->isVisible();
        });
        EXPECT_FALSE(still_running) << "it disappears at once";
        EXPECT_EQ(result, 2);
    }
}

TEST(Dialog, EnterPressesTheDefaultButtonOrTheFocusedOne) {
    auto d = main_dialog();
    std::vector<int> pressed;
    for (int id : {1, 101, 102, 103}) {
        TButton::ReDefine(
            id, [&pressed, id] { pressed.push_back(id); }, *d);
    }
    run_modal(*d, [&] {
        // Right after opening the focus is on "Esci", the default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The chooser has the focus: Enter still presses the default button.
        d->control_widget(105)->setFocus();
        QTest::keyClick(d->control_widget(105), Qt::Key_Return);
        // Another push button with the focus is pressed itself.
        d->control_widget(102)->setFocus();
        QTest::keyClick(d->control_widget(102), Qt::Key_Return);
        QTest::keyClick(d->control_widget(102), Qt::Key_Space);
    });
    EXPECT_EQ(pressed, (std::vector<int>{1, 1, 102, 102}));
}

TEST(Dialog, EnterInTheReadOnlyTextPressesOk) {
    auto d = TDialog::New("MSG", "Box");
    int ok = 0;
    TButton::ReDefine(
        1, [&] { ++ok; }, *d);
    run_modal(*d, [&] {
        d->control_widget(101)->setFocus();
        QTest::keyClick(d->control_widget(101), Qt::Key_Return);
    });
    EXPECT_EQ(ok, 1);
}

TEST(Dialog, FocusTabOrderAndCaption) {
    auto d = main_dialog();
    run_modal(*d, [&] {
        EXPECT_EQ(d->widget()->windowTitle(), "Title") << "the caption replaces the template's";
        EXPECT_EQ(QApplication::focusWidget(), d->control_widget(1));
        // The chooser is named by the label before it.
        EXPECT_EQ(d->control_widget(105)->accessibleName(), "Scegli il nome del micio:");
        // Tab walks the tab stops in template order, then wraps.
        std::vector<QWidget*> order;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(order, (std::vector<QWidget*>{d->control_widget(103), d->control_widget(102),
                                                d->control_widget(101), d->control_widget(105),
                                                d->control_widget(1)}));
    });
    auto box = TDialog::New("MSG", "Info - About");
    run_modal(*box, [&] {
        EXPECT_EQ(QApplication::focusWidget(), box->control_widget(1));
        EXPECT_EQ(box->widget()->windowTitle(), "Info - About");
    });
}

TEST(Dialog, CentredOnTheScreenWithAFixedSizeAndOnlyACloseBox) {
    auto owner = main_dialog();
    run_modal(*owner, [&] {
        // The owner stands aside; its box is centred on the screen anyway.
        owner->widget()->move(0, 0);
        auto d = TDialog::New("MSG", "Box", owner.get());
        run_modal(*d, [&] {
            QDialog* w = d->widget();
            const QRect screen = w->screen()->availableGeometry();
            EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 1);
            EXPECT_LE(std::abs(w->frameGeometry().center().y() - screen.center().y()), 1);
            const BaseUnits u = base_units(template_font("MS Sans Serif", 8));
            const QSize size = to_pixels(u, 0, 0, 258, 153).size();
            EXPECT_EQ(w->size(), size);
            EXPECT_EQ(w->minimumSize(), size);
            EXPECT_EQ(w->maximumSize(), size);
            EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_TRUE(w->isModal());
            EXPECT_EQ(fault::running_dialogs(), 2);
        });
    });
    EXPECT_EQ(fault::running_dialogs(), 0);
}

TEST(Dialog, WithoutTemplateAtItsPositionEndedFromItsFirstPaint) {
    auto d = TDialog::New(0, 0, 0, 0, "");
    int paints = 0;
    QSize size;
    QPoint where;
    int result = d->Activate(false, [&] {
        ++paints;
        size = d->widget()->size();
        where = d->widget()->pos();
        d->End();
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(paints, 1);
    // One dialog unit square, at the top-left corner.
    const BaseUnits u = base_units(template_font("", 0));
    EXPECT_EQ(size, to_pixels(u, 0, 0, 1, 1).size());
    EXPECT_EQ(where, QPoint(0, 0));
}

TEST(Dialog, InitRunsOnceTheControlsAreBoundBeforeShowing) {
    auto d = TDialog::New("MSG", "Box");
    TSay* say = nullptr;
    bool bound = false, visible = true;
    int result = d->Activate(true, {}, [&] {
        bound = d->control_widget(101) != nullptr;
        visible = d->widget()->isVisible();
        QTimer::singleShot(0, d->widget(), [&] { d->End(5); });
    });
    (void)say;
    EXPECT_TRUE(bound);
    EXPECT_FALSE(visible);
    EXPECT_EQ(result, 5);
}

TEST(Dialog, TheDialogFontGoesToEveryControlWithoutItsOwn) {
    // A dialog font of another size than the template's 8 points (11 px):
    // a 14-pixel request gets the face's 10-point size, 13 px.
    auto font = TFont::New("Ms Sans Serif", 0, -14);
    auto bold = TFont::New("Ms Sans Serif", 0, -14, true);
    auto d = main_dialog(font);
    TSay::ReDefine(10, {}, *d, std::nullopt, bold);
    run_modal(*d, [&] {
        for (int id : {1, 103, 102, 101, 104, 105, 107, 106, 11, 12}) {
            EXPECT_EQ(d->control_widget(id)->font().pixelSize(), 13) << id;
            EXPECT_FALSE(d->control_widget(id)->font().bold()) << id;
        }
        EXPECT_TRUE(d->control_widget(10)->font().bold());
        EXPECT_EQ(QFontInfo(d->control_widget(1)->font()).family(), "Liberation Sans");
        // The positions stay those of the template's font.
        const BaseUnits u = base_units(template_font("MS Sans Serif", 8));
        EXPECT_EQ(d->control_widget(1)->geometry(), to_pixels(u, 205, 165, 41, 14));
        EXPECT_EQ(d->widget()->size(), to_pixels(u, 0, 0, 255, 187).size());
    });
}

TEST(Dialog, AnUnboundObjectNoLongerTakesItsControlOver) {
    auto d = TDialog::New("MSG", "Box");
    TButton* dropped = TButton::ReDefine(
        1, [] { FAIL() << "unbound"; }, *d);
    d->unbind(dropped);
    run_modal(*d, [&] {
        EXPECT_NE(d->control_widget(1), nullptr);
        static_cast<QPushButton*>(d->control_widget(1))->click();
    });
}
