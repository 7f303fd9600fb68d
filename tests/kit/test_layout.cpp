// SPDX-License-Identifier: MIT
// The three templates as built: every control inside the dialog, every text
// that must show whole fits its control, no two controls overlap except those
// framed by a group box. Each dialog is also saved as a picture (window and
// whole screen) in the build directory, to be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "platform/kit/bitmap.h"
#include "platform/kit/classregistry.h"
#include "platform/kit/combobox.h"
#include "platform/kit/dialog.h"
#include "platform/kit/font.h"
#include "platform/kit/multiget.h"
#include "platform/kit/say.h"
#include "platform/kit/urllink.h"
#include "support.h"

using namespace kit;
using kit_test::run_modal;

namespace {

// Saves two pictures under the build directory: the dialog rendered on its own, and a grab of the
// whole screen it is on. mkpath is called first so the save has a directory to write into.
void save_pictures(TDialog& d, const QString& name) {
    const QString dir = QStringLiteral(FELIMETRO_BINARY_DIR "/kit-shots");
    QDir().mkpath(dir);
    d.widget()->grab().save(dir + "/" + name + ".png");
    // The offscreen platform has no real screen, so only the widget picture is taken there.
    // Elsewhere, pending events are processed and 300 ms waited so the window is painted before
    // the screen is grabbed.
    if (QGuiApplication::platformName() != "offscreen") {
        QApplication::processEvents();
        QTest::qWait(300);
        d.widget()->screen()->grabWindow(0).save(dir + "/" + name + "-screen.png");
    }
}

// Pairs each template control with one direct child named control_<id>, then checks that child's
// bounds and text. Last, it checks every pair of controls for overlap.
void check_layout(TDialog& d) {
    // Child geometry is relative to the dialog, so the client rectangle starts at the origin.
    const QRect client(QPoint(0, 0), d.widget()->size());
    std::vector<std::pair<int, QWidget*>> controls;
    for (const ControlTemplate& c : d.dialog_template()->controls) {
        QWidget* w = nullptr;
        for (QWidget* child : d.widget()->findChildren<QWidget*>(
                 QStringLiteral("control_%1").arg(c.id), Qt::FindDirectChildrenOnly)) {
            // Several template controls share an id, such as the -1 of the static ones. A child
            // already paired is skipped, so each one goes to the first unclaimed child of that
            // name, in findChildren order.
            if (std::none_of(controls.begin(), controls.end(),
                             [&](auto& p) { return p.second == child; })) {
                w = child;
                break;
            }
        }
        // A failing ASSERT returns from this function only; the test goes on and is marked failed.
        ASSERT_NE(w, nullptr) << c.id;
        controls.emplace_back(c.id, w);
        SCOPED_TRACE(d.resource() + " control " + std::to_string(c.id) + " " + c.text);
        // The banner starts one unit left of the edge, as the template says.
        QRect g = w->geometry();
        // Only the left edge is moved to 0. The banner's right and bottom edges are still checked
        // against the client rectangle.
        if (c.class_name == "TBitMap") g.setLeft(0);
        EXPECT_TRUE(client.contains(g)) << "outside the dialog";
        const QFontMetrics fm(w->font());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A button needs 6 pixels beyond its caption's advance. Its height only has to hold
            // one line of its font.
            EXPECT_LE(fm.horizontalAdvance(button->text()) + 6, w->width()) << "caption cut";
            EXPECT_LE(fm.height(), w->height());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            EXPECT_LE(fm.horizontalAdvance(label->text()), w->width()) << "text wraps";
            EXPECT_LE(fm.height(), w->height()) << "text cut";
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            // A group box has only its title width checked.
            EXPECT_LE(fm.horizontalAdvance(box->title()), w->width());
        }
    }
    // j starts after i, so each unordered pair is tested once. The 14 controls of the main
    // template give 14·13/2 = 91 checks.
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i].second;
            QWidget* b = controls[j].second;
            // Any pair with a group box in it is skipped, because the box frames the controls
            // inside it.
            if (qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << d.resource() << ": " << controls[i].first << " overlaps " << controls[j].first;
        }
    }
}

}  // namespace

// Redefines the template's controls as kit objects before the dialog runs. The three result labels
// get long sample sentences, so the text checks use realistic widths.
TEST(Layout, MainDialog) {
    auto font = TFont::New("Ms Sans Serif", 0, -12);
    auto bold = TFont::New("Ms Sans Serif", 0, -12, true);
    auto d =
        TDialog::New("FELIMETRO", "FELIMETRO v1.00a: Calcola l'età dei tuoi mici!", nullptr, font);
    std::optional<std::string> value;
    TBitmap::ReDefine(110, "ZENDRA", {}, *d);
    TComboBox::ReDefine(105, value, {"Birba", "Micio", "Zorro"}, {}, *d);
    TSay* l1 = TSay::ReDefine(10, {}, *d, std::nullopt, bold);
    TSay* l2 = TSay::ReDefine(11, {}, *d);
    TSay* l3 = TSay::ReDefine(12, {}, *d);
    TSay::ReDefine(107, {}, *d, RGB(0, 128, 0));
    TURLLink::ReDefine(106, *d, "www.zendracattery.example", "www.zendracattery.example",
                       "Vai al sito Zendra's Cattery",
                       TFont::New("Ms Sans Serif", 0, -12, false, false, true));
    // The texts are set, and the checks run, while the dialog is up, inside the callback given to
    // run_modal.
    run_modal(*d, [&] {
        l1->SetText("Micio ha 1234 giorni.");
        l2->SetText("Cioè 3 anni, 4 mesi e 17 giorni.");
        l3->SetText("Se fosse un umano avrebbe circa 28 anni.");
        check_layout(*d);
        save_pictures(*d, "felimetro");
    });
}

// The edit control's text comes from the lambda. The help text uses CR LF pairs, including blank
// lines.
TEST(Layout, TextBox) {
    auto d =
        TDialog::New("MSG", "Aiuto per FELIMETRO:", nullptr, TFont::New("Ms Sans Serif", 0, -14));
    std::string text =
        "CONFIGURAZIONE:\r\n\r\nPer prima cosa occorre inserire i dati dei mici che si desidera "
        "includere, e per fare ciò, occorre premere il pulsante IMPOSTA.\r\n\r\nEnjoy.";
    TMultiGet::ReDefine(
        101, [&](std::optional<std::string>) { return text; }, *d);
    run_modal(*d, [&] {
        check_layout(*d);
        save_pictures(*d, "msg");
    });
}

// The class is registered before the dialog is made, because the MICI template holds a control of
// class TWBrowse.
TEST(Layout, RegisterDialog) {
    register_class("TWBROWSE");
    auto d = TDialog::New("MICI", "Gestione dei mici da monitorare:", nullptr,
                          TFont::New("Ms Sans Serif", 0, -12));
    run_modal(*d, [&] {
        check_layout(*d);
        save_pictures(*d, "mici");
    });
}
