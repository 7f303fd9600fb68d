// SPDX-License-Identifier: MIT
// The grid on its own, in the register's template: keys, paging, the scroll
// bar, colours, column borders and headings, and a store that fails.
#include <QLabel>
#include <QScrollBar>
#include <cstdlib>
#include <stdexcept>

#include "platform/kit/browse.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/editcell.h"
#include "platform/kit/font.h"
#include "register_fixture.h"

namespace register_test {
namespace {

using ::testing::ElementsAre;

// Opens the cat table as the register does and runs a grid over it in the
// register's template, with the columns that make_columns gives.
class Grid : public RegisterTest {
  protected:
    using Columns = std::function<std::vector<std::shared_ptr<kit::TCColumn>>(int area)>;

    // Two columns over NOME and DATA, 275 and 75 wide before scaling. The trailing true and "MICI"
    // are what the colour test below leaves off the date column, and that column's heading then
    // shows neither red nor blue.
    static std::vector<std::shared_ptr<kit::TCColumn>> register_columns(int area) {
        return {
            kit::TCColumn::New("Nome micio", table::FIELDWBLOCK("NOME", area), 275, true, "MICI"),
            kit::TCColumn::New("Data nascita", table::FIELDWBLOCK("DATA", area), 75, true, "MICI")};
    }

    // Builds the grid the way the register does and runs it modally. The script runs from inside
    // the modal handler, so it is installed before Activate, which returns only once the dialog is
    // closed. The handler closes the dialog itself if the script left it open.
    void run_grid(const std::function<void(RegisterUi&)>& script,
                  const Columns& columns = register_columns) {
        ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
        // Indexes on NOME, then clears the order list, adds MICI and rebuilds it, so the grid
        // walks the cats in name order whatever their physical order. numbered writes them in
        // reverse, so without the index Cat40 would come first.
        table::DBCREATEINDEX("MICI", "MICI->NOME", [] { return table::field_get("MICI", "NOME"); });
        table::ORDLISTCLEAR();
        table::ORDLISTADD("MICI");
        table::ORDLISTREBUILD();
        // The -12 height is the dialogs' 8-point request, which the font tests show becomes an
        // 11-pixel font.
        auto dialog = kit::TDialog::New("MICI", "Gestione dei mici da monitorare:", nullptr,
                                        kit::TFont::New("Ms Sans Serif", 0, -12));
        // The pointer is declared first so the double-click lambda can capture it by reference.
        // The lambda only runs once ReDefine has returned and the pointer is set; it ignores its
        // third argument.
        kit::TCBrowse* grid = nullptr;
        grid = kit::TCBrowse::ReDefine(103, *dialog,
                                       [&grid](int y, int x, int) { kit::EDITCELL(*grid, y, x); });
        // Each column's field block is bound to the work area that is currently selected, the MICI
        // area opened above.
        for (auto& c : columns(table::SELECT(table::ALIAS()))) grid->AddColumn(c);
        kit_test::answer_modal([script](QWidget* w) {
            RegisterUi ui(w);
            script(ui);
            if (w->isVisible()) w->close();
        });
        dialog->Activate(true);
        // Closes the MICI area so the next run_grid, or the next pass of a loop, can create and
        // open the table again.
        table::with_alias("MICI", table::DBCLOSEAREA);
    }

    // Cat n down to Cat01, padded to two digits so text order matches number order. With n = 12,
    // "Cat09" sorts before "Cat10", whereas unpadded "Cat10" would sort before "Cat2".
    static std::vector<Cat> numbered(int n) {
        std::vector<Cat> cats;
        for (int i = n; i >= 1; --i) {
            cats.push_back({"Cat" + std::string(i < 10 ? "0" : "") + std::to_string(i), ""});
        }
        return cats;
    }
};

TEST_F(Grid, KeysMoveTheHighlightByRecordPageAndEnd) {
    make_mici(numbered(40));
    run_grid([](RegisterUi& ui) {
        kit::BrowseView* g = ui.grid();
        ui.draw();
        // At least 3 and fewer than 40 rows, so that paging, End and scrolling by one each have
        // room to show.
        const int page = g->visible_rows();
        ASSERT_GE(page, 3);
        ASSERT_LT(page, 40);
        EXPECT_EQ(g->record_count(), 40);
        EXPECT_EQ(ui.rows().size(), static_cast<std::size_t>(page));

        ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.highlighted(), 2);
        EXPECT_EQ(ui.current_name(), "Cat02");
        ui.press(Qt::Key_Up);
        ui.press(Qt::Key_Up);  // on the first record Up goes nowhere
        EXPECT_EQ(ui.highlighted(), 1);
        EXPECT_EQ(ui.current_name(), "Cat01");

        // From Cat01 with a page of 10, PageDown lands on Cat11 and draws it on row 1, so the new
        // page starts with it.
        ui.press(Qt::Key_PageDown);
        EXPECT_EQ(ui.current_name(),
                  "Cat" + QString::number(1 + page).rightJustified(2, '0').toStdString());
        EXPECT_EQ(ui.highlighted(), 1);
        ui.press(Qt::Key_PageUp);
        EXPECT_EQ(ui.current_name(), "Cat01");

        ui.press(Qt::Key_End);
        EXPECT_EQ(ui.current_name(), "Cat40");
        // End puts the last record on the last visible row, not the first.
        EXPECT_EQ(ui.highlighted(), page);
        EXPECT_EQ(ui.rows().back(), "Cat40");
        ui.press(Qt::Key_Down);  // on the last record Down goes nowhere
        EXPECT_EQ(ui.current_name(), "Cat40");
        ui.press(Qt::Key_Home);
        EXPECT_EQ(ui.current_name(), "Cat01");
        EXPECT_EQ(ui.rows().front(), "Cat01");

        // With Control held, PageDown and PageUp jump to the last and first records, as End and
        // Home do.
        ui.press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(ui.current_name(), "Cat40");
        ui.press(Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(ui.current_name(), "Cat01");
        EXPECT_EQ(ui.highlighted(), 1);

        // Down from the last visible row scrolls the rows by one.
        for (int i = 1; i < page; ++i) ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.highlighted(), page);
        ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.highlighted(), page);
        EXPECT_EQ(ui.rows().front(), "Cat02");
    });
}

TEST_F(Grid, ScrollBarSpansTheCountAndMovesThePointer) {
    make_mici(numbered(30));
    run_grid([](RegisterUi& ui) {
        ui.draw();
        QScrollBar* sb = ui.grid()->verticalScrollBar();
        // The scroll bar's range is the record positions 1 to 30, not pixels, so a slider value
        // names a record in index order.
        EXPECT_EQ(sb->minimum(), 1);
        EXPECT_EQ(sb->maximum(), 30);
        EXPECT_EQ(sb->value(), 1);
        // Moving the slider moves the record pointer: position 20 is Cat20 in the name order.
        sb->setSliderPosition(20);
        EXPECT_EQ(ui.current_name(), "Cat20");
        EXPECT_EQ(sb->value(), 20);
        sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(ui.current_name(), "Cat21");
        sb->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(ui.current_name(), "Cat01");
    });
}

TEST_F(Grid, WhileItsCountIsZeroRowClicksAndArrowsDoNothing) {
    make_mici({});
    run_grid([](RegisterUi& ui) {
        // Two blank cats appended behind the grid's back: it still counts 0.
        table::DBAPPEND();
        table::DBAPPEND();
        // The rebuild puts the two blank records into the index, and refresh draws them, yet the
        // grid's stored count stays at 0.
        table::DBGOTOP();
        table::ORDLISTREBUILD();
        ui.grid()->refresh();
        ASSERT_EQ(ui.rows().size(), 2u);
        EXPECT_EQ(ui.grid()->record_count(), 0);
        // With a stored count of 0, neither a click on row 2 nor Down moves the highlight off row
        // 1.
        ui.click_row(2);
        EXPECT_EQ(ui.highlighted(), 1);
        ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.highlighted(), 1);
        // Home takes the count; then the arrows work.
        ui.press(Qt::Key_Home);
        EXPECT_EQ(ui.grid()->record_count(), 2);
        ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.highlighted(), 2);
    });
}

TEST_F(Grid, HighlightAndHeaderColours) {
    make_mici({{"Argo", ""}, {"Birba", ""}});
    run_grid(
        [](RegisterUi& ui) {
            kit::BrowseView* g = ui.grid();
            g->setFocus();
            ui.click_row(2);
            // Cells of row 2, the highlighted row after the click. Pixels are sampled a few pixels
            // in from each cell's right edge, where there is no text.
            const QRect first = g->cell_rect(2, 0);
            const QRect second = g->cell_rect(2, 1);
            QImage img = ui.viewport()->grab().toImage();
            const QColor grey(128, 128, 128);
            // With the grid focused, the first cell of the highlight is grey and the second uses
            // the palette's Highlight colour.
            EXPECT_EQ(img.pixelColor(first.right() - 2, first.center().y()), grey);
            EXPECT_EQ(img.pixelColor(second.right() - 4, second.center().y()),
                      g->palette().color(QPalette::Highlight));
            // An ordinary row: the window colour.
            const QRect plain = g->cell_rect(1, 1);
            EXPECT_EQ(img.pixelColor(plain.right() - 4, plain.center().y()),
                      g->palette().color(QPalette::Base));

            // Without the focus both cells of the highlight are grey.
            ui.button("OK")->setFocus();
            QApplication::processEvents();
            ASSERT_FALSE(g->hasFocus());
            img = ui.viewport()->grab().toImage();
            EXPECT_EQ(img.pixelColor(second.right() - 4, second.center().y()), grey);

            // Headings: the ordered column's text is red, the other black; the
            // active order's heading stands on blue. A small letter's
            // smoothed strokes may nowhere reach the exact colour.
            auto has_colour = [&img](const QRect& r, const QColor& c) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    for (int y = r.top(); y <= r.bottom(); ++y) {
                        const QColor p = img.pixelColor(x, y);
                        if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                                std::abs(p.blue() - c.blue()) <
                            24) {
                            return true;
                        }
                    }
                }
                return false;
            };
            // Each heading's rectangle spans its column across the full header height.
            const int hh = g->header_height();
            const QRect h0(g->column_left(0), 0, g->column_width(0), hh);
            const QRect h1(g->column_left(1), 0, g->column_width(1), hh);
            EXPECT_TRUE(has_colour(h0, QColor(0, 0, 255)));
            EXPECT_TRUE(has_colour(h0, QColor(255, 0, 0)));
            EXPECT_FALSE(has_colour(h1, QColor(0, 0, 255)));
            EXPECT_FALSE(has_colour(h1, QColor(255, 0, 0)));
            EXPECT_TRUE(has_colour(h1, QColor(0, 0, 0)));
        },
        [](int area) {
            return std::vector<std::shared_ptr<kit::TCColumn>>{
                kit::TCColumn::New("Nome micio", table::FIELDWBLOCK("NOME", area), 275, true,
                                   "MICI"),
                kit::TCColumn::New("Data nascita", table::FIELDWBLOCK("DATA", area), 75)};
        });
}

TEST_F(Grid, ColumnWidthsComeFromTheSystemFontsBaseUnit) {
    make_mici({{"Argo", ""}});
    run_grid([](RegisterUi& ui) {
        kit::BrowseView* g = ui.grid();
        ui.draw();
        // The unit comes from the application's font, not the dialog's. With a unit of 6, 275 * 6
        // / 8 = 1650 / 8, which integer division makes 206.
        const int unit = kit::base_units(QApplication::font()).bx;
        EXPECT_EQ(g->column_width(0), 275 * unit / 8);
        EXPECT_EQ(g->column_left(1), 275 * unit / 8);
        // The last column reaches the right edge.
        EXPECT_EQ(g->column_left(1) + g->column_width(1), ui.viewport()->width());
    });
}

TEST_F(Grid, HeaderDragMovesABorderOrSwapsTwoColumns) {
    make_mici({{"Argo", "20190505"}, {"Birba", ""}});
    run_grid([](RegisterUi& ui) {
        kit::BrowseView* g = ui.grid();
        ui.draw();
        const int border = g->column_left(1);
        const int y = g->header_height() / 2;
        const int before = g->column_width(0);
        // Pressing one pixel left of the border grabs the border. Releasing at border + 29 is 30
        // pixels further right, and column 0 grows by exactly 30.
        QTest::mousePress(ui.viewport(), Qt::LeftButton, {}, QPoint(border - 1, y));
        QTest::mouseMove(ui.viewport(), QPoint(border + 29, y));
        QTest::mouseRelease(ui.viewport(), Qt::LeftButton, {}, QPoint(border + 29, y));
        EXPECT_EQ(g->column_width(0), before + 30);
        EXPECT_EQ(g->column(0)->heading, "Nome micio");

        // From the middle of a heading to another heading: the two swap.
        QTest::mousePress(ui.viewport(), Qt::LeftButton, {}, QPoint(20, y));
        QTest::mouseRelease(ui.viewport(), Qt::LeftButton, {}, QPoint(g->column_left(1) + 20, y));
        EXPECT_EQ(g->column(0)->heading, "Data nascita");
        EXPECT_EQ(g->column(1)->heading, "Nome micio");
        // The ordered column is now second, so the 1-based active order column is 2. The rows keep
        // their name order.
        EXPECT_EQ(g->active_order_column(), 2) << "the active order went with its column";
        EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba"));
    });
}

TEST_F(Grid, AFailedStoreShowsTheAlertAndKeepsTheField) {
    enum class Failure { EngineError, Exception };
    // Each pass builds the table again and removes the index at its end, so both failures start
    // from the same single "Argo" record.
    for (Failure failure : {Failure::EngineError, Failure::Exception}) {
        SCOPED_TRACE(static_cast<int>(failure));
        make_mici({{"Argo", ""}});
        const auto failing = [failure](int area) {
            table::FieldBlock real = table::FIELDWBLOCK("NOME", area);
            // Called without a value the block reads the real field. Called with one it never
            // stores through the real block: it either throws, or puts a text the engine cannot
            // hold and returns the value.
            table::FieldBlock block = [real, failure](const std::optional<table::Value>& v) {
                if (!v) return real(v);
                if (failure == Failure::Exception) throw std::runtime_error("disk gone");
                // A text the table cannot hold: the engine raises its error.
                table::field_put("MICI", "NOME", std::string("\u03A9"));
                return *v;
            };
            return std::vector<std::shared_ptr<kit::TCColumn>>{
                kit::TCColumn::New("Nome micio", block, 275, true, "MICI")};
        };
        bool alerted = false;
        run_grid(
            [&alerted](RegisterUi& ui) {
                // The alert handler is installed inside the editor's handler before Return is
                // pressed, because Return triggers the store whose failure opens the alert
                // modally.
                kit_test::answer_modal([&alerted](QWidget* editor) {
                    QLineEdit* line = editor->findChild<QLineEdit*>();
                    ASSERT_NE(line, nullptr);
                    line->selectAll();
                    QTest::keyClicks(line, "Pippo");
                    kit_test::answer_modal([&alerted](QWidget* box) {
                        EXPECT_EQ(box->windowTitle(), "Attention");
                        const auto labels = box->findChildren<QLabel*>();
                        bool text_found = false;
                        for (QLabel* l : labels) {
                            text_found |= l->text().contains("Write Error, Operation Cancelled");
                        }
                        EXPECT_TRUE(text_found);
                        alerted = true;
                        for (QPushButton* b : box->findChildren<QPushButton*>()) {
                            if (b->text() == "&OK") {
                                b->click();
                                return;
                            }
                        }
                        ADD_FAILURE() << "no &OK button";
                        box->close();
                    });
                    QTest::keyClick(line, Qt::Key_Return);
                });
                // The double-click reaches the ReDefine callback, which opens EDITCELL on row 1,
                // column 0.
                QTest::mouseDClick(ui.viewport(), Qt::LeftButton, {}, ui.cell_point(1, 0));
                EXPECT_EQ(ui.current_name(), "Argo");
                EXPECT_EQ(ui.dialog()->focusWidget(), ui.grid());
            },
            failing);
        EXPECT_TRUE(alerted);
        // The engine's error never reached the recorder, even though the alert was shown.
        EXPECT_TRUE(errors_.empty()) << "the guard answered the engine's error itself";
        // The bytes on disk still hold "Argo", so neither failure wrote the typed name.
        EXPECT_EQ(read_mici()[0].name, "Argo");
        remove_index();
    }
}

}  // namespace
}  // namespace register_test
