// SPDX-License-Identifier: MIT
// The controls bound to template controls: buttons, static texts, the link,
// the bitmap, the icon and the multi-line text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "platform/kit/bitmap.h"
#include "platform/kit/button.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"
#include "platform/kit/icon.h"
#include "platform/kit/multiget.h"
#include "platform/kit/resources.h"
#include "platform/kit/say.h"
#include "platform/kit/shell.h"
#include "platform/kit/urllink.h"
#include "support.h"

using namespace kit;
using kit_test::run_modal;

namespace {

// Builds the FELIMETRO dialog with a 14-pixel-smaller sibling of the dialog tests' font, a
// 12-pixel request, and binds the banner bitmap 110 to ZENDRA; `banner` is the action a left press
// on it runs, empty unless a test passes one.
std::unique_ptr<TDialog> main_dialog(TBitmap::Action banner = {}) {
    auto d = TDialog::New("FELIMETRO", "Title", nullptr, TFont::New("Ms Sans Serif", 0, -12));
    TBitmap::ReDefine(110, "ZENDRA", std::move(banner), *d);
    return d;
}

// Reads the WindowText role of the widget's palette, so the colour tests check the colour the
// control set, not pixels it painted.
QColor text_color(QWidget* w) { return w->palette().color(QPalette::WindowText); }

}  // namespace

TEST(Button, AClickRunsTheActionButNotWhileItRuns) {
    auto d = main_dialog();
    int runs = 0;
    TButton* button = nullptr;
    // `button` is assigned here but read inside the action; the by-reference capture works because
    // the action only runs later, on a click.
    button = TButton::ReDefine(
        103,
        [&] {
            ++runs;
            // Clicks while the action runs are dropped.
            static_cast<QPushButton*>(d->control_widget(103))->click();
            button->Click();
            EXPECT_TRUE(button->running());
        },
        *d);
    run_modal(*d, [&] {
        QTest::mouseClick(d->control_widget(103), Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        // running() is true only while the action executes and clears once it returns, so the
        // second click below runs it again.
        EXPECT_FALSE(button->running());
        QTest::mouseClick(d->control_widget(103), Qt::LeftButton);
        EXPECT_EQ(runs, 2);
        // ReDefine passes no caption, so the text comes from the template.
        EXPECT_EQ(static_cast<QPushButton*>(d->control_widget(103))->text(), "Imposta");
    });
}

TEST(Say, SetTextShowsAtOnceRefreshNeedsASourceAndColours) {
    auto d = main_dialog();
    TSay* line = TSay::ReDefine(10, {}, *d);
    // The optional fourth argument is the text colour; the check on text_color below expects
    // exactly this RGB value.
    TSay* breeder = TSay::ReDefine(107, {}, *d, RGB(0, 128, 0));
    int reads = 0;
    TSay* sourced = TSay::ReDefine(
        11, [&] { return "read " + std::to_string(++reads); }, *d);
    run_modal(*d, [&] {
        auto* label = static_cast<QLabel*>(line->widget());
        EXPECT_EQ(label->text(), "");
        line->SetText("Birba ha 3 giorni <b>&amp;</b>");
        EXPECT_EQ(label->text(), "Birba ha 3 giorni <b>&amp;</b>");
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "shown as it stands";
        // A line bound with an empty source keeps on Refresh the text SetText gave it.
        line->Refresh();
        EXPECT_EQ(line->GetText(), "Birba ha 3 giorni <b>&amp;</b>");
        // The breeder line keeps its template text, in green.
        EXPECT_EQ(breeder->GetText(),
                  "Zendra's Cattery - Allevamento di Gatti Norvegesi delle Foreste.");
        EXPECT_EQ(text_color(breeder->widget()), QColor(0, 128, 0));
        EXPECT_EQ(sourced->GetText(), "read 1");
        // Each Refresh calls the source again; its counter goes from 1 to 2, so the text reads
        // "read 2".
        sourced->Refresh();
        EXPECT_EQ(sourced->GetText(), "read 2");
    });
}

TEST(Say, ALongTextWrapsInsideTheControlAndKeepsItsSize) {
    auto d = main_dialog();
    TSay* line = TSay::ReDefine(10, {}, *d);
    run_modal(*d, [&] {
        QWidget* w = line->widget();
        const QRect before = w->geometry();
        // 162 characters in three unbroken words, far more than the one-line control holds.
        line->SetText(std::string(40, 'x') + " " + std::string(60, 'y') + " " +
                      std::string(60, 'z'));
        // The control keeps its template geometry; the extra lines are not made room for.
        EXPECT_EQ(w->geometry(), before);
        EXPECT_TRUE(static_cast<QLabel*>(w)->wordWrap());
        // The wrapped text needs more lines than the control's one.
        EXPECT_GT(w->heightForWidth(w->width()), w->height());
    });
}

TEST(URLLink, ColoursCursorTooltipAndSize) {
    auto d = main_dialog();
    auto font = TFont::New("Ms Sans Serif", 0, -12, false, false, true);
    TURLLink* link =
        TURLLink::ReDefine(106, *d, "www.zendracattery.example", "www.zendracattery.example",
                           "Vai al sito Zendra's Cattery", font);
    // Every shell request from the link lands here as "open|target" or "start|target", so nothing
    // is really launched.
    std::vector<std::string> shell_calls;
    set_shell_sink([&](const ShellRequest& r) {
        shell_calls.push_back(
            std::string(r.kind == ShellRequest::Kind::OpenAddress ? "open" : "start") + "|" +
            r.target);
    });
    run_modal(*d, [&] {
        auto* label = static_cast<QLabel*>(link->widget());
        EXPECT_EQ(label->text(), "www.zendracattery.example");
        EXPECT_EQ(text_color(label), QColor(0, 0, 255));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(label->toolTip(), "Vai al sito Zendra's Cattery");
        EXPECT_TRUE(label->font().underline());
        // Resized to its text, at the template's corner (90, 147).
        const BaseUnits u = base_units(template_font("MS Sans Serif", 8));
        EXPECT_EQ(label->pos(), to_pixels(u, 90, 147, 0, 0).topLeft());
        EXPECT_EQ(label->size(),
                  QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text()));

        // Local, scene and global positions are all (2, 2), inside the label.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(label, &enter);
        EXPECT_EQ(text_color(label), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_EQ(text_color(label), QColor(0, 0, 255)) << "not visited yet";

        QApplication::sendEvent(label, &enter);
        // The one visit: a left click while hovered; the shell check after the run expects exactly
        // one request.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(text_color(label), QColor(255, 0, 0)) << "still under the pointer";
        QApplication::sendEvent(label, &leave);
        // Once visited, the link turns purple when the pointer leaves, and red again on each
        // hover.
        EXPECT_EQ(text_color(label), QColor(128, 0, 128));
        QApplication::sendEvent(label, &enter);
        EXPECT_EQ(text_color(label), QColor(255, 0, 0));
        QApplication::sendEvent(label, &leave);
        EXPECT_EQ(text_color(label), QColor(128, 0, 128)) << "purple for the rest of the run";
        // The right button does nothing.
        QTest::mouseClick(label, Qt::RightButton, {}, QPoint(2, 2));
    });
    // The sink captures the local `shell_calls` by reference, so it is cleared before that vector
    // goes out of scope.
    set_shell_sink({});
    // One opening of the address (the shell adds the scheme it needs).
    ASSERT_EQ(shell_calls.size(), 1u);
    // Only the prefix and the end are checked, since the shell may put a scheme in front of the
    // address.
    EXPECT_TRUE(QString::fromStdString(shell_calls[0]).startsWith("open|"));
    EXPECT_TRUE(QString::fromStdString(shell_calls[0]).endsWith("www.zendracattery.example"))
        << shell_calls[0];
}

TEST(Bitmap, OneActionPerLeftPressNoneForTheDoubleClickOrTheRightButton) {
    int opened = 0;
    auto d = main_dialog([&] { ++opened; });
    run_modal(*d, [&] {
        QWidget* banner = d->control_widget(110);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(banner, Qt::LeftButton);
        EXPECT_EQ(opened, 1);
        // A double click: press and release, then the double-click event.
        QTest::mouseClick(banner, Qt::LeftButton);
        // Across this click and double click the count goes from 1 to 2: only the plain click ran
        // the action.
        QTest::mouseDClick(banner, Qt::LeftButton);
        EXPECT_EQ(opened, 2);
        QTest::mouseClick(banner, Qt::RightButton);
        QTest::mouseClick(banner, Qt::MiddleButton);
        EXPECT_EQ(opened, 2);
        // The banner spans the dialog's top edge.
        const BaseUnits u = base_units(template_font("MS Sans Serif", 8));
        // The template rectangle -1, 0, 256, 36 in dialog units, converted with the template
        // font's base units.
        EXPECT_EQ(banner->geometry(), to_pixels(u, -1, 0, 256, 36));
    });
}

TEST(Bitmap, AMissingImageLeavesAnEmptyControl) {
    // Both loaders answer an unknown name with a null image rather than failing.
    EXPECT_TRUE(load_bitmap("NOSUCH").isNull());
    EXPECT_TRUE(load_icon("NOSUCH").isNull());
    auto d = TDialog::New("FELIMETRO", "Title");
    TBitmap::ReDefine(110, "NOSUCH", {}, *d);
    TIcon::ReDefine(-1, "NOSUCH", *d);
    // Painting an empty banner and icon is fine.
    EXPECT_EQ(run_modal(*d, [&] { d->widget()->repaint(); }), 0);
}

TEST(MultiGet, ReadOnlyTextCanBeSelectedAndCopiedButNotChanged) {
    // CRLF line ends; the control shows them as plain newlines, four blocks with the empty second
    // line.
    std::string text = "IL COMPUTO DEL TEMPO:\r\n\r\nL'et\xc3\xa0 viene ricavata.\r\nEnjoy.";
    const std::string original = text;
    std::vector<std::string> written;
    auto d = TDialog::New("MSG", "Info - About", nullptr, TFont::New("Ms Sans Serif", 0, -14));
    // The accessor writes when given a value and reads on nullopt, returning the current text
    // either way; every write is recorded in `written`.
    TMultiGet* get = TMultiGet::ReDefine(
        101,
        [&](std::optional<std::string> v) {
            if (v) {
                written.push_back(*v);
                text = *v;
            }
            return text;
        },
        *d);
    run_modal(*d, [&] {
        auto* edit = static_cast<QPlainTextEdit*>(get->widget());
        EXPECT_TRUE(get->read_only());
        EXPECT_EQ(
            edit->toPlainText(),
            QString::fromUtf8("IL COMPUTO DEL TEMPO:\n\nL'et\xc3\xa0 viene ricavata.\nEnjoy."));
        EXPECT_EQ(edit->document()->blockCount(), 4);
        // A 14-pixel request resolves to the face's 10-point size, 13 pixels.
        EXPECT_EQ(edit->font().pixelSize(), 13);  // the face's 10-point size
        EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        edit->setFocus();
        QApplication::clipboard()->setText("PASTED");
        QTest::keyClicks(edit, "typed");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Select-all makes the Ctrl+X and cut() below try to remove the whole text.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        edit->paste();
        edit->cut();
        // GetText gives back the CRLF form, so it matches the original although the widget holds
        // newlines.
        EXPECT_EQ(get->GetText(), original);

        // Selecting and copying work.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        // From the start of the text, two Shift+Right presses select its first two characters.
        for (int i = 0; i < 2; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(edit->textCursor().selectedText(), "IL");
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "IL");

        // Leaving the control writes the text back, unchanged.
        written.clear();
        // Moving the focus to button 1 makes the control write its text back through the accessor.
        d->control_widget(1)->setFocus();
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), original);
    });
    // Every write the control made carried the original text, so `text` is unchanged after the
    // run.
    EXPECT_EQ(text, original);
}

TEST(MultiGet, ALongTextIsNotCutAndScrolls) {
    std::string text;
    // 200 lines ending in CRLF, more than the control shows at once.
    for (int i = 0; i < 200; ++i) text += "Riga " + std::to_string(i) + " di un testo lungo.\r\n";
    auto d = TDialog::New("MSG", "Box");
    TMultiGet* get = TMultiGet::ReDefine(
        101, [&](std::optional<std::string>) { return text; }, *d);
    run_modal(*d, [&] {
        auto* edit = static_cast<QPlainTextEdit*>(get->widget());
        // The whole text comes back, trailing CRLF included, so nothing was cut.
        EXPECT_EQ(get->GetText(), text);
        EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << "opens at the top";
    });
}

TEST(Icon, TheTemplateIconControlShowsTheIconGroup) {
    // Skipped while the FELIMETRO icon resource cannot be loaded.
    if (load_icon("FELIMETRO").isNull()) GTEST_SKIP() << "felimetro.ico is not drawn yet";
    auto d = TDialog::New("MSG", "Box");
    run_modal(*d, [&] {
        // Control id -1 is the template's icon control; it is looked up by that id rather than
        // bound to an object.
        auto* icon = static_cast<QLabel*>(d->control_widget(-1));
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(icon->size(), QSize(32, 32));
    });
}
