// SPDX-License-Identifier: MIT
// The about and help texts: their lengths, openings, endings and the lines
// they break into; and the text box that shows them, driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/testi.h"
#include "comune/comune.h"
#include "felimetro/settings.h"
#include "platform/kit/bitmap.h"
#include "platform/kit/dialog.h"
#include "platform/kit/font.h"
#include "platform/text/text.h"

namespace {

// The lines of a text broken at CR LF; a text that ends with CR LF gives an
// empty last line.
std::vector<std::string> righe(const std::string& t) {
    std::vector<std::string> out;
    std::string::size_type da = 0;
    for (;;) {
        const auto a = t.find("\r\n", da);
        if (a == std::string::npos) {
            out.push_back(t.substr(da));
            return out;
        }
        out.push_back(t.substr(da, a - da));
        da = a + 2;
    }
}

bool ha_cr_o_lf(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

TEST(HelpText, LengthOpeningAndEnding) {
    const std::string t = app::testo_aiuto();
    EXPECT_EQ(text::length(t), 981u);
    EXPECT_TRUE(text::from_utf8(t).has_value()) << "every character fits Windows-1252";
    EXPECT_EQ(t.rfind("CONFIGURAZIONE:\r\n\r\n", 0), 0u);
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(t.substr(t.size() - 6), "Enjoy.");
}

TEST(HelpText, EveryParagraphIsFollowedByAnEmptyLine) {
    const std::vector<std::string> l = righe(app::testo_aiuto());
    ASSERT_EQ(l.size(), 17u);  // nine paragraphs, eight empty lines between them
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_FALSE(ha_cr_o_lf(l[i])) << "a CR or LF outside a pair, line " << i;
        EXPECT_EQ(l[i].empty(), i % 2 == 1) << "line " << i << ": " << l[i];
    }
    EXPECT_EQ(l[0], "CONFIGURAZIONE:");
    EXPECT_EQ(l[8],
              "Fare lo stesso col campo a fianco per inserire la data di nascita in formato "
              "GG-MM-AA.");
    EXPECT_EQ(l[16], "Enjoy.");
}

TEST(AboutText, LengthOpeningAndEnding) {
    const std::string t = app::testo_info();
    // The program's own pieces hold 1,517 characters; the breeder's two
    // pieces come with three line breaks of their own.
    EXPECT_EQ(text::length(t), 1517u + text::length(settings::kCatteryPresentation) +
                                   text::length(settings::kBreedersSignature) + 6u);
    EXPECT_TRUE(text::from_utf8(t).has_value()) << "every character fits Windows-1252";
    EXPECT_EQ(t.rfind("IL COMPUTO DEL TEMPO:\r\n\r\n", 0), 0u);
    const std::string fine = "\r\nZENDRA'S CATTERY\r\n";
    ASSERT_GE(t.size(), fine.size());
    EXPECT_EQ(t.substr(t.size() - fine.size()), fine);
}

TEST(AboutText, LineStructure) {
    const std::vector<std::string> l = righe(app::testo_info());
    ASSERT_EQ(l.size(), 20u);
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_FALSE(ha_cr_o_lf(l[i])) << "a CR or LF outside a pair, line " << i;
    }
    EXPECT_EQ(l[0], "IL COMPUTO DEL TEMPO:");
    EXPECT_EQ(l[1], "");
    // The five sentences on how the age is counted: one line each, no empty
    // line between them, an empty line after the fifth.
    EXPECT_EQ(l[2].rfind("L'età viene ricavata", 0), 0u);
    EXPECT_EQ(l[3].rfind("Il calcolo degli anni è dato", 0), 0u);
    EXPECT_NE(l[3].find("365.25/12"), std::string::npos);
    EXPECT_EQ(l[4].rfind("Per questa ragione", 0), 0u);
    EXPECT_EQ(l[5].rfind("La cosa importante", 0), 0u);
    EXPECT_EQ(l[6].rfind("Detto questo", 0), 0u);
    EXPECT_EQ(l[7], "");
    EXPECT_EQ(l[8], "PUBBLICITA' ;-)");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l[10], settings::kCatteryPresentation);
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12].rfind("Venite a visitare il nostro sito", 0), 0u);
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[14].rfind("Nel frattempo speriamo", 0), 0u);
    EXPECT_EQ(l[15], "Quindi, in attesa di trovarvi sul nostro sito, vi salutiamo cordialmente!");
    EXPECT_EQ(l[16], "");
    EXPECT_EQ(l[17], settings::kBreedersSignature);
    EXPECT_EQ(l[18], "ZENDRA'S CATTERY");
    EXPECT_EQ(l[19], "");  // the final line break
}

// ---- the text box -------------------------------------------------------------

// The text as the edit control shows it: one paragraph per line.
QString come_mostrato(const std::string& t) {
    return QString::fromStdString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QPlainTextEdit* testo_di(QDialog* box) {
    return box->findChild<QPlainTextEdit*>(QStringLiteral("control_101"));
}
QPushButton* ok_di(QDialog* box) {
    return box->findChild<QPushButton*>(QStringLiteral("control_1"));
}

// Opens a box with `apri` (INFO or AIUTO) and runs `azione` on it once it is
// the active modal window. `azione` is expected to close it; should it not,
// a guard closes it after a few seconds and the test fails.
void con_box(const std::function<void()>& apri, const std::function<void(QDialog*)>& azione) {
    bool visto = false;
    QPointer<QDialog> aperto;
    QTimer cerca;
    cerca.setInterval(5);
    QObject::connect(&cerca, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !testo_di(box) || !box->isVisible() || !box->isActiveWindow()) return;
        cerca.stop();
        visto = true;
        aperto = box;
        azione(box);
    });
    QTimer guardia;
    guardia.setSingleShot(true);
    guardia.setInterval(5000);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the text box did not close";
        if (aperto) aperto->done(2);
    });
    cerca.start();
    guardia.start();
    apri();
    guardia.stop();
    cerca.stop();
    EXPECT_TRUE(visto) << "no text box opened";
}

struct Box {
    const char* nome;
    void (*apri)();
    const char* titolo;
    std::string (*testo)();
};

const Box kInfo{"Info", &app::INFO, "Info - About", &app::testo_info};
const Box kAiuto{"Aiuto", &app::AIUTO, "Aiuto per FELIMETRO:", &app::testo_aiuto};

void PrintTo(const Box& b, std::ostream* os) { *os << b.nome; }

class TextBox : public ::testing::TestWithParam<Box> {};

TEST_P(TextBox, ShowsItsTextReadOnlyUnderItsTitle) {
    const Box& b = GetParam();
    con_box(b.apri, [&](QDialog* box) {
        EXPECT_EQ(box->windowTitle().toStdString(), b.titolo);
        EXPECT_TRUE(box->isModal());
        QPlainTextEdit* edit = testo_di(box);
        EXPECT_EQ(edit->toPlainText(), come_mostrato(b.testo()));
        EXPECT_TRUE(edit->isReadOnly());
        // Long lines wrap at the right edge instead of scrolling sideways.
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
        // The 14-pixel font of the box, for the text and "OK" alike.
        const QFont font = kit::TFont::New("Ms Sans Serif", 0, -14)->qfont();
        EXPECT_EQ(box->font(), font);
        EXPECT_EQ(edit->font(), font);
        EXPECT_EQ(ok_di(box)->font(), font);
        // Centred on the screen.
        const QRect schermo = box->screen()->availableGeometry();
        EXPECT_LE(std::abs(box->geometry().center().x() - schermo.center().x()), 2);
        EXPECT_LE(std::abs(box->geometry().center().y() - schermo.center().y()), 2);
        // The focus starts on "OK", and Enter presses it.
        ASSERT_EQ(QApplication::focusWidget(), ok_di(box));
        QTest::keyClick(ok_di(box), Qt::Key_Return);
    });
}

TEST_P(TextBox, EditingLeavesTheTextUnchangedWhileCopyWorks) {
    const Box& b = GetParam();
    const QString atteso = come_mostrato(b.testo());
    con_box(b.apri, [&](QDialog* box) {
        QPlainTextEdit* edit = testo_di(box);
        edit->setFocus();
        QTest::keyClicks(edit, "Micio");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QApplication::clipboard()->setText(QStringLiteral("incollato"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        edit->paste();
        EXPECT_EQ(edit->toPlainText(), atteso) << "typing, deleting or pasting changed it";

        // Select all and cut: the text stays, and the selection is only copied.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit->textCursor().selectedText().size(), atteso.size());
        QApplication::clipboard()->clear();
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        edit->cut();
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(edit->toPlainText(), atteso) << "cutting or deleting changed it";

        // Copy hands out the selection.
        QApplication::clipboard()->clear();
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), atteso);

        // A part of it, selected with the keyboard from the top.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), atteso.left(5));

        // Losing the focus writes the text back; it is still the same.
        ok_di(box)->setFocus();
        EXPECT_EQ(edit->toPlainText(), atteso);
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

TEST_P(TextBox, EachOpeningStartsAtTheTop) {
    const Box& b = GetParam();
    con_box(b.apri, [&](QDialog* box) {
        QScrollBar* barra = testo_di(box)->verticalScrollBar();
        EXPECT_EQ(barra->value(), 0);
        ASSERT_GT(barra->maximum(), 0) << "the text should need the scroll bar";
        barra->setValue(barra->maximum());
        ok_di(box)->click();
    });
    con_box(b.apri, [&](QDialog* box) {
        EXPECT_EQ(testo_di(box)->verticalScrollBar()->value(), 0);
        EXPECT_EQ(testo_di(box)->textCursor().position(), 0);
        ok_di(box)->click();
    });
}

// Every way to close: "OK" clicked, Enter on it, Esc anywhere, the close box.
TEST_P(TextBox, ClosesByOkEnterEscAndTheCloseBox) {
    const Box& b = GetParam();
    const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> modi = {
        {"OK clicked", [](QDialog* box) { QTest::mouseClick(ok_di(box), Qt::LeftButton); }},
        {"Enter", [](QDialog* box) { QTest::keyClick(ok_di(box), Qt::Key_Return); }},
        {"Esc in the text", [](QDialog* box) { QTest::keyClick(testo_di(box), Qt::Key_Escape); }},
        {"Esc on OK", [](QDialog* box) { QTest::keyClick(ok_di(box), Qt::Key_Escape); }},
        {"close box", [](QDialog* box) { box->close(); }},
    };
    for (const auto& [nome, modo] : modi) {
        SCOPED_TRACE(nome);
        QPointer<QDialog> chiuso;
        con_box(b.apri, [&](QDialog* box) {
            chiuso = box;
            modo(box);
        });
        EXPECT_TRUE(chiuso.isNull() || !chiuso->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, TextBox, ::testing::Values(kInfo, kAiuto),
                         [](const auto& info) { return std::string(info.param.nome); });

// The boxes open over the main dialog and leave it as it was, however often
// they open and however they close.
TEST(TextBoxOwner, OpeningAndClosingLeavesTheOwnerAsItWas) {
    std::unique_ptr<kit::TDialog> owner = kit::TDialog::New("FELIMETRO", "FELIMETRO v 1.00a");
    kit::TBitmap::ReDefine(110, "ZENDRA", {}, *owner);
    kit::TDialog* const prima = comune::OWIN;
    comune::OWIN = owner.get();

    struct Stato {
        int scelta;
        QString riga1, riga2, riga3, titolo;
        bool visibile, abilitato;
        bool operator==(const Stato&) const = default;
    };
    const auto stato = [&] {
        QDialog* w = owner->widget();
        return Stato{w->findChild<QComboBox*>("control_105")->currentIndex(),
                     w->findChild<QLabel*>("control_10")->text(),
                     w->findChild<QLabel*>("control_11")->text(),
                     w->findChild<QLabel*>("control_12")->text(),
                     w->windowTitle(),
                     w->isVisible(),
                     w->isEnabled()};
    };

    int aperture = 0;
    const auto prova = [&] {
        QDialog* w = owner->widget();
        auto* scelta = w->findChild<QComboBox*>("control_105");
        scelta->addItems({"Birba", "Micio", "Zorro"});
        scelta->setCurrentIndex(1);
        w->findChild<QLabel*>("control_10")->setText("Micio");
        w->findChild<QLabel*>("control_11")->setText("ha 45 giorni");
        w->findChild<QLabel*>("control_12")->setText("... e se fosse");
        const Stato iniziale = stato();

        const std::function<void(QDialog*)> chiudi[] = {
            [](QDialog* box) { ok_di(box)->click(); },
            [](QDialog* box) { QTest::keyClick(testo_di(box), Qt::Key_Escape); },
            [](QDialog* box) { box->close(); },
        };
        for (int giro = 0; giro < 3; ++giro) {
            for (const Box& b : {kInfo, kAiuto}) {
                con_box(b.apri, [&](QDialog* box) {
                    ++aperture;
                    EXPECT_EQ(box->parentWidget(), w) << "owned by the main dialog";
                    EXPECT_TRUE(box->isModal());
                    EXPECT_EQ(testo_di(box)->toPlainText(), come_mostrato(b.testo()));
                    chiudi[giro](box);
                });
                EXPECT_TRUE(stato() == iniziale) << b.nome << ", round " << giro;
                EXPECT_EQ(QApplication::activeModalWidget(), w);
            }
        }
        owner->End();
    };
    QTimer::singleShot(0, prova);
    owner->Activate(true);
    comune::OWIN = prima;
    EXPECT_EQ(aperture, 6);
}

}  // namespace
