// SPDX-License-Identifier: MIT
// The start-up and the main dialog, driven in-process: FELIMETRO() runs for
// real in a temporary working directory, and a timer acts on the main dialog
// once it is up, answering every message box on the way.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/anni_umani.h"
#include "app/calcola.h"
#include "app/eta.h"
#include "app/felimetro.h"
#include "comune/comune.h"
#include "felimetro/settings.h"
#include "platform/date/date.h"
#include "platform/fault/fault.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"
#include "platform/kit/shell.h"
#include "platform/table/engine.h"
#include "support/workspace.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIdEsci = 1;
constexpr int kIdRiga1 = 10;
constexpr int kIdRiga2 = 11;
constexpr int kIdRiga3 = 12;
constexpr int kIdScelta = 105;
constexpr int kIdLink = 106;
constexpr int kIdAllevamento = 107;
constexpr int kIdBanner = 110;

// "Today" in every test: 14-12-2026.
const date::Date kOggi = date::from_ymd(2026, 12, 14);

struct Gatto {
    std::string nome;
    date::Date nascita;
};

// A message box as it showed.
struct Box {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// The box's text as the kit shows it: each "\r" breaks the line.
QString shown(const std::string& text) {
    return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The file of that name in the directory, matched without regard to case.
bool exists_any_case(const fs::path& dir, const std::string& name) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (lower(entry.path().filename().string()) == lower(name)) return true;
    }
    return false;
}

QString text_of(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return widget->property("text").toString();
}

// True when some pixel of the widget's rendering is within a small distance
// of the colour: the widget draws in that colour.
bool draws_in(QWidget* widget, QColor color) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <
                40) {
                return true;
            }
        }
    }
    return false;
}

// Drops the chooser's list with a click and clicks the item at row (0-based).
void pick_with_mouse(QComboBox* combo, int row) {
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    // The list ignores a release that comes too soon after it dropped (the
    // release of the click that dropped it).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000));
}

class FelimetroTest : public felimetro_test::Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        // Every start writes the version table beside the running program,
        // this test program: each test starts without one and leaves none.
        fs::remove(version_table());
        date::set_clock([this] {
            ++clock_reads_;
            return oggi_;
        });
        kit::set_shell_sink(
            [this](const kit::ShellRequest& request) { shell_.push_back(request); });
    }

    void TearDown() override {
        kit::set_shell_sink({});
        Workspace::TearDown();
        std::error_code ignored;
        fs::remove(version_table(), ignored);
    }

    // The errors raised, as "operation: description file".
    std::vector<std::string> error_texts() const {
        std::vector<std::string> out;
        for (const fault::Error& e : recorder_.errors) {
            out.push_back(e.operation + ": " + e.description + " " + e.filename);
        }
        return out;
    }

    static fs::path version_table() {
        return fs::path(kit::CFILEPATH(kit::GETMODULEFILENAME(kit::GETINSTANCE()))) / "VERSI.ONE";
    }

    // Writes the cat table with these cats, in this order, without its index.
    void write_cats(const std::vector<Gatto>& gatti) {
        ASSERT_TRUE(table::DBCREATE("MICI.DBF", {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}}));
        ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
        for (const Gatto& gatto : gatti) {
            ASSERT_TRUE(table::DBAPPEND());
            table::field_put("MICI", "NOME", gatto.nome);
            table::field_put("MICI", "DATA", gatto.nascita);
        }
        table::DBCLOSEAREA();
        ASSERT_TRUE(recorder_.errors.empty());
    }

    // Runs FELIMETRO(). Once the main dialog is up and active, `scenario`
    // acts on it; the dialog is then ended unless the scenario ended it.
    // Every message box is recorded and closed with OK. Returns FELIMETRO's
    // result.
    int run(const std::function<void(kit::TDialog&)>& scenario) {
        bool started = false;
        QElapsedTimer clock;
        clock.start();
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
                boxes_.push_back({box->windowTitle(), box->text(), box->icon()});
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                } else {
                    box->reject();
                }
                return;
            }
            if (!started && comune::OWIN != nullptr && comune::OWIN->running() &&
                modal != nullptr && modal == comune::OWIN->widget() && modal->isVisible() &&
                QApplication::activeWindow() == modal) {
                started = true;
                // Another timer, so that this one goes on answering the
                // boxes that the scenario's actions open.
                QTimer::singleShot(0, &watcher, [&] {
                    scenario(*comune::OWIN);
                    if (comune::OWIN != nullptr && comune::OWIN->running()) comune::OWIN->End();
                });
            }
            if (clock.elapsed() > 30000) {
                ADD_FAILURE() << "the main dialog did not end";
                if (modal != nullptr && modal != comune::OWIN->widget()) modal->close();
                if (comune::OWIN != nullptr) comune::OWIN->End();
            }
        });
        watcher.start(10);
        const int status = app::FELIMETRO();
        watcher.stop();
        EXPECT_TRUE(started) << "the main dialog never became active";
        return status;
    }

    static QComboBox* chooser(kit::TDialog& d) {
        return qobject_cast<QComboBox*>(d.control_widget(kIdScelta));
    }
    static QStringList lines(kit::TDialog& d) {
        return {text_of(d.control_widget(kIdRiga1)), text_of(d.control_widget(kIdRiga2)),
                text_of(d.control_widget(kIdRiga3))};
    }
    // The three lines that the age computation makes for the cat today.
    QStringList lines_for(const Gatto& gatto) const {
        const app::EsitoEta esito = app::calcola_righe(gatto.nome, gatto.nascita, oggi_);
        const auto& righe = std::get<app::RigheEta>(esito);
        return {QString::fromStdString(righe.riga1), QString::fromStdString(righe.riga2),
                QString::fromStdString(righe.riga3)};
    }
    static QStringList empty_lines() { return {QString(), QString(), QString()}; }

    const fs::path& dir_ = dir();
    date::Date oggi_ = kOggi;
    int clock_reads_ = 0;
    std::vector<kit::ShellRequest> shell_;
    std::vector<Box> boxes_;
};

// ---- the first-run notice and the cat table ---------------------------------

TEST_F(FelimetroTest, FirstRunShowsTheNoticeThenAnEmptyChooserAndCreatesBothFiles) {
    int items = -1;
    QStringList shown_lines;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  items = chooser(d)->count();
                  shown_lines = lines(d);
              }),
              0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QString("IL FELIMETRO"));
    EXPECT_EQ(boxes_[0].text, shown(app::kAvvisoPrimaVolta));
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(shown_lines, empty_lines());
    EXPECT_TRUE(exists_any_case(dir_, "MICI.DBF"));
    EXPECT_TRUE(exists_any_case(dir_, "MICI.NTX"));
    EXPECT_EQ(error_texts(), std::vector<std::string>{});

    // The next start finds the files and shows no notice.
    boxes_.clear();
    EXPECT_EQ(run([](kit::TDialog&) {}), 0);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FelimetroTest, TheNoticeWantsBothFilesMissing) {
    // Each case leaves only some of the files, under some spelling.
    struct Case {
        const char* name;
        std::vector<std::string> remove;  // of MICI.DBF and the index
        std::vector<std::string> rename;  // lower-case spellings
    };
    const Case cases[] = {
        {"only the index", {"MICI.DBF"}, {}},
        {"only the table", {"index"}, {}},
        {"both in lower case", {}, {"mici.dbf", "mici.ntx"}},
        {"only the table in lower case", {"index"}, {"mici.dbf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        write_cats({{"Birba", date::from_ymd(2024, 3, 1)}});
        // The program makes the index on its first run over the table.
        EXPECT_EQ(run([](kit::TDialog&) {}), 0);
        boxes_.clear();
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string upper = entry.path().filename().string();
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            const bool is_index = upper == "MICI.NTX";
            for (const std::string& r : c.remove) {
                if ((r == "index" && is_index) || r == upper) fs::remove(entry.path());
            }
            for (const std::string& r : c.rename) {
                std::string r_upper = r;
                std::transform(
                    r_upper.begin(), r_upper.end(), r_upper.begin(),
                    [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
                if (r_upper == upper && fs::exists(entry.path())) {
                    fs::rename(entry.path(), dir_ / r);
                }
            }
        }
        QStringList items;
        EXPECT_EQ(run([&](kit::TDialog& d) {
                      for (int i = 0; i < chooser(d)->count(); ++i)
                          items << chooser(d)->itemText(i);
                  }),
                  0);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(exists_any_case(dir_, "MICI.DBF"));
        EXPECT_TRUE(exists_any_case(dir_, "MICI.NTX"));
        // Only the index left: the table is made again, empty.
        if (c.remove == std::vector<std::string>{"MICI.DBF"}) {
            EXPECT_TRUE(items.isEmpty());
        } else {
            EXPECT_EQ(items, QStringList{"Birba"});
        }
        EXPECT_EQ(error_texts(), std::vector<std::string>{});
        recorder_.take();
    }
}

// ---- the chooser --------------------------------------------------------------

class ChooserTest : public FelimetroTest {
  protected:
    const Gatto birba{"Birba", date::from_ymd(2020, 5, 17)};
    const Gatto micio{"Micio", date::from_ymd(2025, 11, 2)};
};

TEST_F(ChooserTest, TwoCatsWithTheMouse) {
    write_cats({micio, birba});  // appended out of name order
    QStringList items;
    std::vector<std::pair<QStringList, int>> steps;  // lines and computations after each step
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QComboBox* combo = chooser(d);
                  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
                  steps.push_back({lines(d), clock_reads_});
                  EXPECT_EQ(combo->currentIndex(), 0);
                  for (int row : {0, 1, 0}) {  // Birba again, Micio, Birba
                      const int before = clock_reads_;
                      pick_with_mouse(combo, row);
                      steps.push_back({lines(d), clock_reads_ - before});
                  }
              }),
              0);
    EXPECT_EQ(items, (QStringList{"Birba", "Micio"}));
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].first, empty_lines());  // opening: nothing computed
    EXPECT_EQ(steps[1].first, empty_lines());  // Birba again: nothing
    EXPECT_EQ(steps[1].second, 0);
    EXPECT_EQ(steps[2].first, lines_for(micio));
    EXPECT_EQ(steps[2].second, 1);  // today read once per computation
    EXPECT_EQ(steps[3].first, lines_for(birba));
    EXPECT_EQ(steps[3].second, 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ChooserTest, TwoCatsByTyping) {
    write_cats({birba, micio});
    std::vector<std::pair<QStringList, int>> steps;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QComboBox* combo = chooser(d);
                  combo->setFocus(Qt::TabFocusReason);
                  for (Qt::Key key : {Qt::Key_M, Qt::Key_X, Qt::Key_Backspace, Qt::Key_Space}) {
                      const int before = clock_reads_;
                      QTest::keyClick(combo, key);
                      steps.push_back({lines(d), clock_reads_ - before});
                  }
              }),
              0);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], std::make_pair(lines_for(micio), 1));  // "M": Micio
    EXPECT_EQ(steps[1], std::make_pair(lines_for(micio), 0));  // "MX": stays
    EXPECT_EQ(steps[2], std::make_pair(lines_for(micio), 0));  // "M": no move
    EXPECT_EQ(steps[3], std::make_pair(lines_for(birba), 1));  // Space: Birba
}

TEST_F(ChooserTest, ASingleCatNeverShowsItsAge) {
    write_cats({birba});
    std::vector<QStringList> seen;
    int computations = -1;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QComboBox* combo = chooser(d);
                  const int before = clock_reads_;
                  pick_with_mouse(combo, 0);
                  seen.push_back(lines(d));
                  combo->setFocus(Qt::TabFocusReason);
                  QTest::keyClick(combo, Qt::Key_B);
                  QTest::keyClick(combo, Qt::Key_Down);
                  QTest::keyClick(combo, Qt::Key_Space);
                  seen.push_back(lines(d));
                  computations = clock_reads_ - before;
              }),
              0);
    EXPECT_EQ(seen, (std::vector<QStringList>{empty_lines(), empty_lines()}));
    EXPECT_EQ(computations, 0);
}

TEST_F(ChooserTest, AnEmptyNameIsRejectedOnEveryPick) {
    write_cats({birba, {"", date::from_ymd(2023, 1, 1)}});
    std::vector<QStringList> seen;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QComboBox* combo = chooser(d);
                  seen.push_back({combo->currentText()});
                  pick_with_mouse(combo, 0);  // the empty name, already selected
                  seen.push_back(lines(d));
                  pick_with_mouse(combo, 1);  // Birba
                  seen.push_back(lines(d));
                  pick_with_mouse(combo, 0);  // the empty name again
                  seen.push_back(lines(d));
              }),
              0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], QStringList{QString()});  // sorted first, selected at opening
    EXPECT_EQ(seen[1], empty_lines());
    EXPECT_EQ(seen[2], lines_for(birba));
    EXPECT_EQ(seen[3], lines_for(birba));  // the rejection changes no line
    ASSERT_EQ(boxes_.size(), 2u);
    for (const Box& box : boxes_) {
        EXPECT_EQ(box.caption, QString("ATTENZIONE"));
        EXPECT_EQ(box.text, shown(app::kNomeAssente));
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }
}

TEST_F(ChooserTest, ARejectedDateKeepsThePreviousCatsLines) {
    const Gatto futuro{"Zorro", kOggi + 1};
    write_cats({birba, futuro});
    std::vector<QStringList> seen;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QComboBox* combo = chooser(d);
                  pick_with_mouse(combo, 1);  // Zorro, born tomorrow
                  seen.push_back(lines(d));
                  pick_with_mouse(combo, 0);  // Birba
                  seen.push_back(lines(d));
                  pick_with_mouse(combo, 1);  // Zorro again
                  seen.push_back(lines(d));
                  seen.push_back({combo->currentText()});
              }),
              0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], empty_lines());
    EXPECT_EQ(seen[1], lines_for(birba));
    EXPECT_EQ(seen[2], lines_for(birba));
    EXPECT_EQ(seen[3], QStringList{"Zorro"});  // the chooser stays on the pick
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, QString("ATTENZIONE"));
    EXPECT_EQ(boxes_[1].text, shown(app::kDataPosteriore));
}

// ---- the result lines as drawn ------------------------------------------------

// Every text of the human-age table, and line 2 without the birthday greeting
// for every age below 25 years, fits the width of its line in the font that
// the live control draws with: none wraps onto the hidden second line. (Line 2
// with the greeting, and the text for 25 years and more, may.)
TEST_F(FelimetroTest, TheResultLinesShowWholeInTheFontTheyAreDrawnIn) {
    constexpr long long kVenticinqueAnni = 9132;  // the first day of year 25
    const std::string kAuguri = "  BUON COMPLEANNO!!!";
    std::map<int, std::string> terze;  // by row of the table
    std::set<std::string> seconde;
    for (long long giorni = 0; giorni <= kVenticinqueAnni; ++giorni) {
        const app::ValoriEta v = app::valori_eta(giorni);
        terze.emplace(app::righe_anni_umani(v.anni, v.mesi, v.resto).front(),
                      app::ANNI_UMANI(v.anni, v.mesi, v.resto));
        if (giorni == kVenticinqueAnni) break;
        const app::EsitoEta esito =
            app::calcola_righe("Birba", kOggi - static_cast<date::Date>(giorni), kOggi);
        std::string riga2 = std::get<app::RigheEta>(esito).riga2;
        if (riga2.ends_with(kAuguri)) riga2.resize(riga2.size() - kAuguri.size());
        seconde.insert(riga2);
    }
    ASSERT_EQ(terze.size(), static_cast<size_t>(app::kRigheAnniUmani)) << "a row never reached";

    write_cats({{"Birba", date::from_ymd(2009, 12, 1)}});
    EXPECT_EQ(
        run([&](kit::TDialog& d) {
            auto* riga2 = qobject_cast<QLabel*>(d.control_widget(kIdRiga2));
            auto* riga3 = qobject_cast<QLabel*>(d.control_widget(kIdRiga3));
            ASSERT_NE(riga2, nullptr);
            ASSERT_NE(riga3, nullptr);
            const QFontMetrics fm2(riga2->font());
            const QFontMetrics fm3(riga3->font());
            const int largo2 = riga2->contentsRect().width();
            const int largo3 = riga3->contentsRect().width();
            riga3->setText(QStringLiteral("..."));
            const int una_riga = riga3->heightForWidth(riga3->width());
            for (const auto& [riga, testo] : terze) {
                const QString t = QString::fromStdString(testo);
                EXPECT_LE(fm3.horizontalAdvance(t), largo3) << "row " << riga << ": " << testo;
                // As the label lays it out: one line.
                riga3->setText(t);
                EXPECT_EQ(riga3->heightForWidth(riga3->width()), una_riga) << "row " << riga;
            }
            for (const std::string& testo : seconde) {
                EXPECT_LE(fm2.horizontalAdvance(QString::fromStdString(testo)), largo2) << testo;
            }
        }),
        0);
}

// ---- the dialog as it opens -----------------------------------------------------

TEST_F(FelimetroTest, TheDialogOpensCentredTitledWithItsFontsAndColours) {
    write_cats({{"Birba", date::from_ymd(2020, 5, 17)}});
    EXPECT_EQ(
        run([&](kit::TDialog& d) {
            QWidget* w = d.widget();
            const std::string nome = kit::CFILENOEXT(kit::GETMODULEFILENAME(kit::GETINSTANCE()));
            EXPECT_EQ(w->windowTitle().toStdString(), app::titolo(nome, " v1.00a"));

            const QRect screen = w->screen()->availableGeometry();
            const QPoint centre = w->frameGeometry().center();
            EXPECT_LE(std::abs(centre.x() - screen.center().x()), 2);
            EXPECT_LE(std::abs(centre.y() - screen.center().y()), 2);

            EXPECT_EQ(QApplication::focusWidget(), d.control_widget(kIdEsci));

            // Every control in the dialog font; line 1 bold; the link
            // underlined.
            const QFont font = kit::TFont::New("Ms Sans Serif", 0, -12)->qfont();
            for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child == d.control_widget(kIdRiga1) || child == d.control_widget(kIdLink)) {
                    continue;
                }
                EXPECT_EQ(child->font().family(), font.family())
                    << child->metaObject()->className();
                EXPECT_EQ(child->font().pixelSize(), font.pixelSize());
                EXPECT_FALSE(child->font().bold());
            }
            const QFont riga1 = d.control_widget(kIdRiga1)->font();
            EXPECT_TRUE(riga1.bold());
            EXPECT_EQ(riga1.family(), font.family());
            EXPECT_FALSE(d.control_widget(kIdRiga2)->font().bold());
            EXPECT_TRUE(d.control_widget(kIdLink)->font().underline());

            QWidget* allevamento = d.control_widget(kIdAllevamento);
            EXPECT_EQ(text_of(allevamento),
                      QString("Zendra's Cattery - Allevamento di Gatti Norvegesi delle Foreste."));
            EXPECT_TRUE(draws_in(allevamento, QColor(0, 128, 0)));

            // The link shows the address without its scheme, from the
            // template's corner, as wide as its text.
            QWidget* link = d.control_widget(kIdLink);
            EXPECT_EQ(text_of(link).toStdString(), app::parte_host(settings::kWebAddress));
            const kit::DialogTemplate* t = d.dialog_template();
            const QRect box = kit::to_pixels(
                kit::base_units(kit::template_font(t->font_face, t->font_points)), 90, 147, 75, 8);
            EXPECT_EQ(link->pos(), box.topLeft());
            EXPECT_LE(link->width(),
                      QFontMetrics(link->font()).horizontalAdvance(text_of(link)) + 4);
        }),
        0);
}

TEST_F(FelimetroTest, EnterOrEscRightAfterOpeningEndsTheProgram) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        bool ended = false;
        EXPECT_EQ(run([&](kit::TDialog& d) {
                      QTest::keyClick(QApplication::focusWidget(), key);
                      ended = !d.running() || !d.widget()->isVisible();
                  }),
                  0);
        EXPECT_TRUE(ended);
    }
}

TEST_F(FelimetroTest, EsciEndsTheProgram) {
    bool ended = false;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QTest::mouseClick(d.control_widget(kIdEsci), Qt::LeftButton);
                  ended = !d.widget()->isVisible();
              }),
              0);
    EXPECT_TRUE(ended);
}

TEST_F(FelimetroTest, TeoriaAndPraticaOpenTheirTextBoxesOverTheMainDialog) {
    struct Seen {
        QString title;
        bool over_main = false;
    };
    std::vector<Seen> seen;
    EXPECT_EQ(
        run([&](kit::TDialog& d) {
            for (int id : {101, 102}) {  // Teoria, Pratica
                // The text box is modal: close it, as Esc would, from a
                // timer once it is up.
                auto* timer = new QTimer(d.widget());
                QObject::connect(timer, &QTimer::timeout, [&, timer] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal == nullptr || modal == d.widget() || !modal->isVisible()) return;
                    timer->stop();
                    timer->deleteLater();
                    seen.push_back({modal->windowTitle(), !d.widget()->isEnabled() ||
                                                              modal->parentWidget() == d.widget()});
                    QTest::keyClick(modal, Qt::Key_Escape);
                });
                timer->start(10);
                QTest::mouseClick(d.control_widget(id), Qt::LeftButton);
                EXPECT_TRUE(d.running());  // the main dialog stays open
            }
        }),
        0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QString("Info - About"));
    EXPECT_EQ(seen[1].title, QString("Aiuto per FELIMETRO:"));
    EXPECT_TRUE(seen[0].over_main);
    EXPECT_TRUE(seen[1].over_main);
}

// ---- the banner and the link ---------------------------------------------------

TEST_F(FelimetroTest, TheBannerOpensTheWholeAddressOncePerDoubleClick) {
    const std::string expected =
        std::string("rundll32.exe url.dll,FileProtocolHandler ") + settings::kWebAddress;
    std::vector<std::size_t> counts;
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QWidget* banner = d.control_widget(kIdBanner);
                  QTest::mouseClick(banner, Qt::LeftButton);
                  counts.push_back(shell_.size());
                  QTest::mouseClick(banner, Qt::RightButton);
                  counts.push_back(shell_.size());
                  // A double click as the window system delivers it: a
                  // press and a release, then the second press as a double
                  // click, and its release.
                  QTest::mousePress(banner, Qt::LeftButton);
                  QTest::mouseRelease(banner, Qt::LeftButton);
                  QTest::mouseDClick(banner, Qt::LeftButton);
                  QTest::mouseRelease(banner, Qt::LeftButton);
                  counts.push_back(shell_.size());
              }),
              0);
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2}));
    for (const kit::ShellRequest& request : shell_) {
        EXPECT_EQ(request.command_line, expected);
        EXPECT_EQ(request.kind, kit::ShellRequest::Kind::OpenAddress);
    }
}

TEST_F(FelimetroTest, TheLinkIsBlueRedUnderThePointerAndPurpleOnceClicked) {
    std::vector<std::vector<bool>> colours;  // blue, red, purple after each step
    EXPECT_EQ(run([&](kit::TDialog& d) {
                  QWidget* link = d.control_widget(kIdLink);
                  auto sample = [&] {
                      colours.push_back({draws_in(link, QColor(0, 0, 255)),
                                         draws_in(link, QColor(255, 0, 0)),
                                         draws_in(link, QColor(128, 0, 128))});
                  };
                  sample();
                  QTest::mouseMove(link, link->rect().center());
                  QTest::qWait(20);
                  sample();
                  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
                  QTest::mouseMove(d.control_widget(kIdEsci));
                  QTest::qWait(20);
                  sample();
                  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
                  EXPECT_EQ(link->toolTip(), QString::fromUtf8(app::kSuggerimentoLink));
              }),
              0);
    EXPECT_EQ(colours, (std::vector<std::vector<bool>>{
                           {true, false, false}, {false, true, false}, {false, false, true}}));
    ASSERT_EQ(shell_.size(), 1u);
    EXPECT_EQ(shell_[0].kind, kit::ShellRequest::Kind::OpenAddress);
    EXPECT_EQ(shell_[0].command_line, "");
}

// The title carries the version kept beside the executable, which is this
// test program here (so the name part is its own, not FELIMETRO): " v1.00a" on
// a first start, " v1.00b" once the executable's time has changed.
TEST_F(FelimetroTest, TheTitleCarriesTheVersionThatAdvancesWithTheExecutable) {
    const std::string exe = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    const std::string nome = kit::CFILENOEXT(exe);
    const std::string coda = ": Calcola l'età dei tuoi mici!";
    std::string titolo;
    auto read_title = [&](kit::TDialog& d) { titolo = d.widget()->windowTitle().toStdString(); };

    run(read_title);
    EXPECT_EQ(titolo, nome + " v1.00a" + coda);
    EXPECT_TRUE(fs::exists(version_table()));
    run(read_title);
    EXPECT_EQ(titolo, nome + " v1.00a" + coda);

    // The executable replaced: its time moves on, then goes back as it was.
    const fs::file_time_type built = fs::last_write_time(exe);
    fs::last_write_time(exe, built + std::chrono::hours(1));
    run(read_title);
    fs::last_write_time(exe, built);
    EXPECT_EQ(titolo, nome + " v1.00b" + coda);
    EXPECT_EQ(error_texts(), std::vector<std::string>{});
}

// ---- the title and the address's parts ----------------------------------------

TEST(Titolo, TheNamePartComesFromTheExecutablesPath) {
    struct Case {
        const char* path;
        const char* versione;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/gatti/Gattini.exe", " v1.00a", "GATTINI v1.00a: Calcola l'età dei tuoi mici!"},
        {"/opt/gatti/gattini.old.exe", " v1.00a", "GATTINI v1.00a: Calcola l'età dei tuoi mici!"},
        {"C:\\GATTI\\Felimetro.exe", "Errore", "FELIMETROErrore: Calcola l'età dei tuoi mici!"},
        {"/usr/local/bin/felimetro", "", "FELIMETRO: Calcola l'età dei tuoi mici!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::titolo(kit::CFILENOEXT(c.path), c.versione), c.expected) << c.path;
    }
}

TEST(Indirizzo, TheHostPartDropsTheSchemeAndTheBannerKeepsIt) {
    EXPECT_EQ(app::parte_host("https://www.zendracattery.example"), "www.zendracattery.example");
    EXPECT_EQ(app::parte_host("http://example.org/gatti/"), "example.org/gatti/");
    EXPECT_EQ(app::parte_host("www.example.org"), "www.example.org");
    EXPECT_EQ(app::comando_banner("https://www.zendracattery.example"),
              "rundll32.exe url.dll,FileProtocolHandler https://www.zendracattery.example");
}

}  // namespace
