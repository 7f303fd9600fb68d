// SPDX-License-Identifier: MIT
// The register dialog driven as a person drives it: what the grid shows
// after each step, and what "MICI.DBF" holds once the register has closed.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/kit/tone.h"
#include "register_fixture.h"

namespace register_test {
namespace {

using ::testing::ElementsAre;

// Record order is Zeus, Argo, Birba and name order is Argo, Birba, Zeus, so the tests that use it
// can tell what the grid shows (name order) from what MICI.DBF holds (record order).
const std::vector<Cat> kThree = {{"Zeus", "20200101"}, {"Argo", "20190505"}, {"Birba", "20210707"}};

using Register = RegisterTest;

// The highlighted row is counted from 1, with row 0 as the header. An added cat shows as a blank
// row before its name is typed.
TEST_F(Register, EmptyTableShowsHeaderOnlyThenNewCatIsEditable) {
    make_mici({});
    run_register([](RegisterUi& ui) {
        EXPECT_EQ(ui.rows().size(), 0u) << "only the header row";
        EXPECT_EQ(ui.grid()->record_count(), 0);
        ui.new_cat();
        EXPECT_THAT(ui.rows(), ElementsAre(""));
        EXPECT_EQ(ui.highlighted(), 1);
        // "Nuovo Micio" leaves the grid's own count as it was.
        EXPECT_EQ(ui.grid()->record_count(), 0);
        ui.enter_cell(1, 0, "Tom");
        EXPECT_THAT(ui.rows(), ElementsAre("Tom"));
        EXPECT_EQ(ui.grid()->record_count(), 1) << "taken anew after the edit";
    });
    // SELECT of the alias gives 0 once the register has closed its work area.
    EXPECT_EQ(table::SELECT("MICI"), 0) << "the table is closed";
    const auto recs = read_mici();
    ASSERT_EQ(recs.size(), 1u);
    // A blank mark means the record is not marked deleted, and eight blanks are the stored form of
    // an empty date.
    EXPECT_EQ(recs[0].mark, ' ');
    EXPECT_EQ(recs[0].name, "Tom");
    EXPECT_EQ(recs[0].dbf_date, "        ");
    EXPECT_TRUE(table::FILE("MICI.NTX")) << "the opening created the index";
    EXPECT_TRUE(errors_.empty());
}

// The new blank name sorts before every other name, so it lands in row 1 and pushes the others
// down, while the highlight keeps its row number. From row 3 it moves from Zeus onto Birba; from
// row 1 it lands on the new blank cat.
TEST_F(Register, NewCatKeepsTheHighlightedRowPosition) {
    struct Case {
        int highlight;
        const char* now_highlighted;
    };
    for (const Case& c : {Case{3, "Birba"}, Case{1, ""}}) {
        SCOPED_TRACE(c.highlight);
        make_mici(kThree);
        // The index is removed first, so the register's own opening has to create it again.
        remove_index();
        run_register([&c](RegisterUi& ui) {
            EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba", "Zeus"));
            EXPECT_EQ(ui.highlighted(), 1);
            ui.click_row(c.highlight);
            EXPECT_EQ(ui.highlighted(), c.highlight);
            ui.new_cat();
            EXPECT_THAT(ui.rows(), ElementsAre("", "Argo", "Birba", "Zeus"));
            EXPECT_EQ(ui.highlighted(), c.highlight);
            EXPECT_EQ(ui.current_name(), c.now_highlighted);
        });
        // The file keeps record order, with the new cat appended last.
        EXPECT_THAT(names_of(read_mici()), ElementsAre("Zeus", "Argo", "Birba", ""));
    }
}

// These assertions show that the grid keeps the edited record in row 1 and lists only what follows
// it in name order. Zorro sorts last, so it stands alone until Up brings Zeus into view above it.
TEST_F(Register, EditedNameTakesItsPlaceInNameOrderAtOnce) {
    make_mici(kThree);
    run_register([](RegisterUi& ui) {
        ui.new_cat();
        ASSERT_EQ(ui.highlighted(), 1);
        ASSERT_EQ(ui.current_name(), "");
        ui.enter_cell(1, 0, "Zorro");
        // Zorro is the last cat now; the highlight stays in row 1.
        EXPECT_THAT(ui.rows(), ElementsAre("Zorro"));
        EXPECT_EQ(ui.highlighted(), 1);
        ui.press(Qt::Key_Up);
        EXPECT_THAT(ui.rows(), ElementsAre("Zeus", "Zorro"));
        EXPECT_EQ(ui.highlighted(), 1);
        EXPECT_EQ(ui.current_name(), "Zeus");
    });
    EXPECT_THAT(names_of(read_mici()), ElementsAre("Zeus", "Argo", "Birba", "Zorro"));
}

TEST_F(Register, EscInTheEditorStoresNothing) {
    make_mici(kThree);
    run_register([](RegisterUi& ui) {
        // The whole text is selected before typing, so Pippo would replace Argo if Esc stored
        // anything.
        ui.edit_cell(1, 0, [](QWidget*, QLineEdit* line) {
            EXPECT_EQ(line->text(), "Argo");
            line->selectAll();
            QTest::keyClicks(line, "Pippo");
            QTest::keyClick(line, Qt::Key_Escape);
        });
        EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba", "Zeus"));
        EXPECT_EQ(ui.dialog()->focusWidget(), ui.grid()) << "the grid takes the focus back";
    });
    EXPECT_THAT(names_of(read_mici()), ElementsAre("Zeus", "Argo", "Birba"));
}

// With four cats and Zeus in row 4, deleting leaves only three rows, so the highlight has to move
// up to row 3 (Micio). It cannot stay on a row that no longer exists.
TEST_F(Register, DeletingMovesTheHighlightUpWhenFewerRowsRemain) {
    make_mici({{"Argo", "20190505"}, {"Birba", ""}, {"Micio", ""}, {"Zeus", ""}});
    run_register([](RegisterUi& ui) {
        ui.click_row(4);
        ASSERT_EQ(ui.current_name(), "Zeus");
        ui.delete_cat(true);
        EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba", "Micio"));
        EXPECT_EQ(ui.highlighted(), 3);
        EXPECT_EQ(ui.current_name(), "Micio");
    });
    const auto recs = read_mici();
    // Closing packs the table: the deleted record is gone from the file, not just marked.
    EXPECT_THAT(names_of(recs), ElementsAre("Argo", "Birba", "Micio")) << "packed away";
    for (const Record& r : recs) EXPECT_EQ(r.mark, ' ');
}

TEST_F(Register, DeletingTheOnlyCatLeavesTheHeaderRow) {
    make_mici({{"Tom", "20200101"}});
    run_register([](RegisterUi& ui) {
        ui.delete_cat(true);
        EXPECT_EQ(ui.rows().size(), 0u);
        // Again on the empty table: it still asks, and nothing breaks.
        ui.delete_cat(true);
        EXPECT_EQ(ui.rows().size(), 0u);
    });
    EXPECT_TRUE(read_mici().empty());
    // On failure the first error's description is printed, to show what went wrong.
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_[0].description);
}

TEST_F(Register, AnsweringNoChangesNothing) {
    make_mici(kThree);
    run_register([](RegisterUi& ui) {
        ui.click_row(2);
        // Answering no keeps the rows, the highlight and the current record as they were.
        ui.delete_cat(false);
        EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba", "Zeus"));
        EXPECT_EQ(ui.highlighted(), 2);
        EXPECT_EQ(ui.current_name(), "Birba");
    });
    EXPECT_THAT(names_of(read_mici()), ElementsAre("Zeus", "Argo", "Birba"));
}

TEST_F(Register, HeaderDoubleClickMovesTheActiveOrderColumn) {
    make_mici(kThree);
    run_register([](RegisterUi& ui) {
        // Drawing first gives the grid the geometry that heading_point and column_left need.
        ui.draw();
        EXPECT_EQ(ui.grid()->active_order_column(), 1);
        QTest::mouseDClick(ui.viewport(), Qt::LeftButton, {}, ui.heading_point(1));
        // active_order_column counts from 1 and column_left from 0. Moving from 1 to 2 should
        // therefore turn the heading at column_left(1) blue and leave column_left(0) unblue.
        EXPECT_EQ(ui.grid()->active_order_column(), 2);
        EXPECT_TRUE(ui.grid()->hasFocus());
        // Only the marked column moves; the controlling order is still the name index.
        EXPECT_THAT(ui.rows(), ElementsAre("Argo", "Birba", "Zeus")) << "still in name order";
        // The blue background went with it.
        const QImage img = ui.viewport()->grab().toImage();
        // Sampling halfway down the header, two pixels inside the column's left edge, reads the
        // heading's background rather than a border.
        const int y = ui.grid()->header_height() / 2;
        EXPECT_EQ(img.pixelColor(ui.grid()->column_left(1) + 2, y), QColor(0, 0, 255));
        EXPECT_NE(img.pixelColor(ui.grid()->column_left(0) + 2, y), QColor(0, 0, 255));
    });
}

TEST_F(Register, TypingSearchesByNameWithoutRegardToCase) {
    // Typed letters are upper-cased before matching: "B" stops on Birba, "BI" still fits BIRBA,
    // and "BIA" fits BIANCA.
    make_mici({{"Argo", ""}, {"Birba", ""}, {"bianca", ""}, {"Zeus", ""}});
    run_register([](RegisterUi& ui) {
        ASSERT_EQ(ui.current_name(), "Argo");
        const long tones = kit::tones_sounded();
        ui.type("B");
        EXPECT_EQ(ui.current_name(), "Birba");
        EXPECT_EQ(ui.grid()->search_text(), "B");
        ui.type("I");
        EXPECT_EQ(ui.grid()->search_text(), "BI") << "Birba is found by BI";
        EXPECT_EQ(ui.current_name(), "Birba");
        ui.type("a");  // upper-cased: "BIA" finds the lower-case bianca
        EXPECT_EQ(ui.grid()->search_text(), "BIA");
        EXPECT_EQ(ui.current_name(), "bianca");
        // No tone sounds while the search text keeps finding a name.
        EXPECT_EQ(kit::tones_sounded(), tones);
        // A letter that finds nothing sounds one tone and is not added. The record pointer goes
        // back to where the last good search left it.
        ui.type("X");
        EXPECT_EQ(kit::tones_sounded(), tones + 1) << "no name begins with BIAX";
        EXPECT_EQ(ui.grid()->search_text(), "BIA");
        EXPECT_EQ(ui.current_name(), "bianca") << "the pointer went back";
        // Two backspaces take "BIA" back to "B", and the search runs again from that shorter text.
        ui.press(Qt::Key_Backspace);
        ui.press(Qt::Key_Backspace);
        EXPECT_EQ(ui.grid()->search_text(), "B");
        EXPECT_EQ(ui.current_name(), "Birba");
        ui.type(" ");  // the blank takes no part in searching
        EXPECT_EQ(ui.grid()->search_text(), "B");
        ui.press(Qt::Key_Down);
        EXPECT_EQ(ui.grid()->search_text(), "") << "Down empties the search text";
    });
}

// Name order here is Argo, Bacco, Birba, so End goes to Birba and "B" then finds Bacco, the first
// name that begins with B.
TEST_F(Register, BackspaceToTheEmptySearchTextFindsTheFirstCat) {
    make_mici({{"Birba", ""}, {"Argo", ""}, {"Bacco", ""}});
    run_register([](RegisterUi& ui) {
        ui.press(Qt::Key_End);
        ui.type("B");
        ASSERT_EQ(ui.current_name(), "Bacco");
        const long tones = kit::tones_sounded();
        ui.press(Qt::Key_Backspace);
        EXPECT_EQ(ui.grid()->search_text(), "");
        EXPECT_EQ(ui.current_name(), "Argo") << "every name begins with the empty text";
        // Down empties the search text, so the next Backspace has nothing to take off: the pointer
        // stays on Bacco and no tone sounds.
        ui.press(Qt::Key_Down);
        ui.press(Qt::Key_Backspace);  // nothing left to take off
        EXPECT_EQ(ui.current_name(), "Bacco");
        EXPECT_EQ(kit::tones_sounded(), tones);
    });
}

// 100 is the width of the name field, which is also the key length. The 101st letter sounds a tone
// and is not added.
TEST_F(Register, SearchTextStopsAtTheKeyLength) {
    const std::string long_name(100, 'A');
    make_mici({{long_name, ""}});
    run_register([](RegisterUi& ui) {
        ui.type(QString(100, 'A'));
        EXPECT_EQ(ui.grid()->search_text().size(), 100u);
        const long tones = kit::tones_sounded();
        ui.type("A");
        EXPECT_EQ(kit::tones_sounded(), tones + 1);
        EXPECT_EQ(ui.grid()->search_text().size(), 100u);
    });
}

// Six digits are read as day, month, year, with two-digit years of 80 and above in the 1900s and
// below 80 in the 2000s. So 050307 stores 20070305 and 050385 stores 19850305. An empty entry
// stores eight blanks and shows as blank parts between the dashes.
TEST_F(Register, DateCellReadsSixDigitsWithThe1980Epoch) {
    struct Case {
        const char* typed;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"050307", "20070305", "05-03-07"},
        {"050385", "19850305", "05-03-85"},
        {"", "        ", "  -  -  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        make_mici({{"Tom", "20200101"}});
        run_register([&c](RegisterUi& ui) {
            ui.enter_cell(1, 1, c.typed);
            ui.draw();
            // data(std::nullopt) reads the date column for the current record, after draw() has
            // run.
            const auto v = ui.grid()->column(1)->data(std::nullopt);
            EXPECT_EQ(date::format(std::get<date::Date>(v)), c.shown);
        });
        const auto recs = read_mici();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].dbf_date, c.stored);
        EXPECT_EQ(recs[0].name, "Tom");
    }
}

TEST_F(Register, NoCalendarDateIsRefusedAndTheEditorStaysOpen) {
    make_mici({{"Tom", "20200101"}});
    run_register([](RegisterUi& ui) {
        ui.edit_cell(1, 1, [](QWidget* editor, QLineEdit* line) {
            EXPECT_EQ(line->displayText(), "01-01-20");
            const long tones = kit::tones_sounded();
            // From position 0 the six digits overwrite 01-01-20 to give 31-02-21, a date with no
            // day in the calendar.
            line->setCursorPosition(0);
            QTest::keyClicks(line, "310221");
            QTest::keyClick(line, Qt::Key_Return);
            // Return on that date sounds one tone and leaves the editor open. Esc then closes it
            // without storing, so the file keeps 20200101.
            EXPECT_TRUE(editor->isVisible()) << "31 February is refused";
            EXPECT_EQ(kit::tones_sounded(), tones + 1);
            QTest::keyClick(line, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(read_mici()[0].dbf_date, "20200101");
}

TEST_F(Register, NameEditorKeepsOutWhatTheTableCannotHold) {
    make_mici({{"", ""}});
    run_register([](RegisterUi& ui) {
        ui.edit_cell(1, 0, [](QWidget*, QLineEdit* line) {
            const long tones = kit::tones_sounded();
            // Each character goes in as a key event with key code 0 and only text, so only the
            // text path of the editor is tested.
            for (const QChar c : QString::fromUtf8("Mi\u03A9o\u00E8")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(line, &press);
            }
            // Omega is refused with one tone while è is taken, so "Mioè" is left.
            EXPECT_EQ(line->text(), QString::fromUtf8("Mio\u00E8"));
            EXPECT_EQ(kit::tones_sounded(), tones + 1);
            QTest::keyClick(line, Qt::Key_Return);
        });
    });
    EXPECT_EQ(read_mici()[0].name, "Mioè");
}

TEST_F(Register, NameEditorTakesTheFullHundredCharacters) {
    make_mici({{"", ""}});
    const QString hundred = QString(60, 'x') + QString(40, 'y');
    run_register([&hundred](RegisterUi& ui) {
        // The editor is a frameless top-level window. Its geometry is in screen terms, so the
        // cell's rectangle is mapped from the viewport to global coordinates before comparing.
        ui.edit_cell(1, 0, [&hundred, &ui](QWidget* editor, QLineEdit* line) {
            // Exactly over the cell, white on dark red, in the grid's face.
            const QRect cell = ui.grid()->cell_rect(1, 0);
            EXPECT_EQ(editor->geometry(),
                      QRect(ui.viewport()->mapToGlobal(cell.topLeft()), cell.size()));
            EXPECT_EQ(line->palette().color(QPalette::Base), QColor(128, 0, 0));
            EXPECT_EQ(line->palette().color(QPalette::Text), QColor(255, 255, 255));
            EXPECT_EQ(line->font().family(), ui.grid()->font().family());
            EXPECT_TRUE(editor->windowFlags() & Qt::FramelessWindowHint);
            // 103 characters are typed and only the first 100 are kept, the width of the name
            // field.
            QTest::keyClicks(line, hundred + "zzz");
            EXPECT_EQ(line->text(), hundred);
            QTest::keyClick(line, Qt::Key_Return);
        });
    });
    EXPECT_EQ(read_mici()[0].name, hundred.toStdString());
}

TEST_F(Register, OkEscAndTheCloseBoxEachCloseTheTable) {
    enum class Way { Ok, Esc, CloseBox };
    // Each way of closing must close MICI and keep the blank cat that was added.
    for (Way way : {Way::Ok, Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        make_mici(kThree);
        run_register([way](RegisterUi& ui) {
            ui.new_cat();
            switch (way) {
                case Way::Ok:
                    ui.ok();
                    break;
                case Way::Esc:
                    // Esc reaches the dialog while the grid has the focus.
                    ui.grid()->setFocus();
                    // The key goes to the grid, and the dialog must still close from it.
                    QTest::keyClick(ui.grid(), Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    ui.dialog()->close();
                    break;
            }
            EXPECT_FALSE(ui.dialog()->isVisible());
        });
        EXPECT_EQ(table::SELECT("MICI"), 0);
        EXPECT_THAT(names_of(read_mici()), ElementsAre("Zeus", "Argo", "Birba", ""));
    }
}

}  // namespace
}  // namespace register_test
