// SPDX-License-Identifier: MIT
// The chooser's rules: which picks run the change handler.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "platform/kit/bitmap.h"
#include "platform/kit/button.h"
#include "platform/kit/combobox.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "support.h"

using namespace kit;
using kit_test::run_modal;

namespace {

// The main dialog with the chooser bound to `cats`; each run of the change
// handler records the position it found.
struct Chooser {
    explicit Chooser(std::vector<std::string> cats) {
        dialog = TDialog::New("FELIMETRO", "Title");
        TBitmap::ReDefine(110, "ZENDRA", {}, *dialog);
        chooser = TComboBox::ReDefine(
            105, value, std::move(cats), [this] { runs.push_back(chooser->position()); }, *dialog);
        TButton::ReDefine(
            1, [this] { dialog->End(); }, *dialog);
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(dialog->control_widget(105)); }

    // A click on the item at `position` in the dropped list.
    void click(int position) {
        QComboBox* c = combo();
        c->showPopup();
        QAbstractItemView* view = c->view();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex index = view->model()->index(position - 1, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(view->isVisible()) << "the pick closes the list";
    }
    // Drops the list and waits until it shows.
    QAbstractItemView* drop() {
        QComboBox* c = combo();
        c->showPopup();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(c->view()->window()));
        return c->view();
    }
    void key(Qt::Key k) { QTest::keyClick(combo(), k); }
    void type(const char* text) { QTest::keyClicks(combo(), text); }
    void focus() {
        combo()->setFocus();
        EXPECT_TRUE(combo()->hasFocus());
    }

    std::optional<std::string> value;
    std::unique_ptr<TDialog> dialog;
    TComboBox* chooser = nullptr;
    std::vector<int> runs;
};

}  // namespace

TEST(Chooser, OpensOnTheFirstItemWithoutRunningTheHandler) {
    Chooser c({"Birba", "Micio"});
    EXPECT_FALSE(c.value.has_value()) << "unset until the dialog opens";
    run_modal(*c.dialog, [&] {
        EXPECT_EQ(c.chooser->position(), 1);
        EXPECT_EQ(c.value, "Birba");
        EXPECT_EQ(c.combo()->currentText(), "Birba");
        EXPECT_EQ(c.combo()->count(), 2);
        EXPECT_FALSE(c.combo()->isEditable()) << "a name is picked, not typed";
    });
    EXPECT_TRUE(c.runs.empty());
}

TEST(Chooser, KeepsTheItemsInTheirOrderUnsorted) {
    Chooser c({"Zeus", "Argo", "Argo"});
    run_modal(*c.dialog, [&] {
        ASSERT_EQ(c.combo()->count(), 3);
        EXPECT_EQ(c.combo()->itemText(0), "Zeus");
        EXPECT_EQ(c.combo()->itemText(2), "Argo");
        c.click(3);  // the second of two equal names is its own position
    });
    EXPECT_EQ(c.runs, std::vector<int>{3});
}

TEST(Chooser, NoItems) {
    Chooser c({});
    run_modal(*c.dialog, [&] {
        EXPECT_EQ(c.chooser->position(), 0);
        EXPECT_EQ(c.value, "");
        c.focus();
        c.type("B");
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Space);
    });
    EXPECT_TRUE(c.runs.empty());
}

TEST(Chooser, TwoCatsWithTheMouse) {
    Chooser c({"Birba", "Micio"});
    run_modal(*c.dialog, [&] {
        c.click(1);  // Birba again: nothing
        EXPECT_TRUE(c.runs.empty());
        c.click(2);  // Micio
        EXPECT_EQ(c.value, "Micio");
        c.click(2);  // Micio again: nothing
        c.click(1);  // Birba
        EXPECT_EQ(c.value, "Birba");
        EXPECT_EQ(c.combo()->currentText(), "Birba");
    });
    EXPECT_EQ(c.runs, (std::vector<int>{2, 1}));
}

TEST(Chooser, TwoCatsWithTheArrowKeys) {
    Chooser c({"Birba", "Micio"});
    run_modal(*c.dialog, [&] {
        c.focus();
        c.key(Qt::Key_Up);    // already first: no change
        c.key(Qt::Key_Down);  // Micio
        c.key(Qt::Key_Down);  // already last
        c.key(Qt::Key_Up);    // Birba
        EXPECT_TRUE(c.dialog->widget()->isVisible());
    });
    EXPECT_EQ(c.runs, (std::vector<int>{2, 1}));
}

TEST(Chooser, TwoCatsByTyping) {
    Chooser c({"Birba", "Micio"});
    run_modal(*c.dialog, [&] {
        c.focus();
        c.type("m");  // search "M": Micio
        EXPECT_EQ(c.chooser->search_text(), "M");
        EXPECT_EQ(c.runs, std::vector<int>{2});
        c.type("X");  // "MX": no item, Micio stays
        EXPECT_EQ(c.chooser->search_text(), "MX");
        EXPECT_EQ(c.chooser->position(), 2);
        c.key(Qt::Key_Backspace);  // "M": Micio, no computation
        EXPECT_EQ(c.chooser->search_text(), "M");
        EXPECT_EQ(c.runs, std::vector<int>{2});
        c.key(Qt::Key_Space);  // empties the search, Birba
        EXPECT_EQ(c.chooser->search_text(), "");
        EXPECT_EQ(c.value, "Birba");
        EXPECT_EQ(c.combo()->currentText(), "Birba");
    });
    EXPECT_EQ(c.runs, (std::vector<int>{2, 1}));
}

TEST(Chooser, BackspaceToEmptySelectsTheFirstAndFocusEmptiesTheSearch) {
    Chooser c({"Birba", "Micio", "Mimì"});
    run_modal(*c.dialog, [&] {
        c.focus();
        c.type("MI");  // Micio
        c.type("m");   // "MIM": Mimì
        EXPECT_EQ(c.value, "Mimì");
        c.key(Qt::Key_Backspace);  // "MI": Micio
        c.key(Qt::Key_Backspace);  // "M": Micio stays
        c.key(Qt::Key_Backspace);  // "": Birba
        EXPECT_EQ(c.chooser->search_text(), "");
        c.type("M");
        // The focus leaves and comes back: the search starts afresh.
        c.dialog->control_widget(1)->setFocus();
        c.focus();
        EXPECT_EQ(c.chooser->search_text(), "");
        c.type("B");
        EXPECT_EQ(c.value, "Birba");
    });
    EXPECT_EQ(c.runs, (std::vector<int>{2, 3, 2, 1, 2, 1}));
}

TEST(Chooser, ASingleNamedCatNeverRunsTheHandler) {
    Chooser c({"Birba"});
    run_modal(*c.dialog, [&] {
        c.click(1);
        c.focus();
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Up);
        c.type("B");
        c.key(Qt::Key_Space);
        c.key(Qt::Key_Backspace);
        EXPECT_EQ(c.value, "Birba");
    });
    EXPECT_TRUE(c.runs.empty());
}

TEST(Chooser, AnEmptyNameRunsTheHandlerOnEveryPickButNotOnTyping) {
    Chooser c({"", "Birba"});
    run_modal(*c.dialog, [&] {
        EXPECT_EQ(c.value, "");
        EXPECT_EQ(c.chooser->position(), 1);
        c.click(1);
        c.click(1);
        EXPECT_EQ(c.runs, (std::vector<int>{1, 1}));
        c.focus();
        c.key(Qt::Key_Space);  // stays on the empty name: typing makes no exception
        EXPECT_EQ(c.runs, (std::vector<int>{1, 1}));
        c.type("B");           // Birba
        c.key(Qt::Key_Space);  // back to the empty name: moved, so it runs
        c.key(Qt::Key_Up);     // already first: no pick
    });
    EXPECT_EQ(c.runs, (std::vector<int>{1, 1, 2, 1}));
}

TEST(Chooser, EnterAndEscWhileTheListIsDropped) {
    Chooser c({"Birba", "Micio"});
    int result = run_modal(*c.dialog, [&] {
        QComboBox* combo = c.combo();
        c.focus();
        combo->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
        // Esc closes the list and leaves the dialog open.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_TRUE(c.dialog->widget()->isVisible());
        EXPECT_TRUE(c.runs.empty());
        // Enter takes the highlighted name and leaves the dialog open.
        combo->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_TRUE(c.dialog->widget()->isVisible());
        EXPECT_EQ(c.value, "Micio");
        // With the list closed, Enter presses the default button, "Esci".
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_FALSE(c.dialog->widget()->isVisible());
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(c.runs, std::vector<int>{2});
}

TEST(Chooser, EscWithTheListClosedEndsTheDialog) {
    Chooser c({"Birba", "Micio"});
    int result = run_modal(*c.dialog, [&] {
        c.focus();
        QTest::keyClick(c.combo(), Qt::Key_Escape);
        EXPECT_FALSE(c.dialog->widget()->isVisible());
    });
    EXPECT_EQ(result, 2);
}

// The template gives the chooser 76 units of height for the box and its list
// together: the dropped list shows as many whole rows as fit below the box in
// that height, not one more, and scrolls through the rest.
TEST(Chooser, TheDroppedListIsAsTallAsTheTemplateAllows) {
    std::vector<std::string> cats;
    for (int i = 1; i <= 12; ++i) cats.push_back("Micio " + std::to_string(i));
    Chooser c(cats);
    run_modal(*c.dialog, [&] {
        QComboBox* combo = c.combo();
        const int height =
            to_pixels(base_units(template_font("MS Sans Serif", 8)), 123, 45, 123, 76).height();
        QAbstractItemView* list = c.drop();
        const QRect popup = list->window()->geometry();
        const QPoint top = combo->mapToGlobal(QPoint(0, 0));
        const int row = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(row, 0);
        const int rows = list->viewport()->height() / row;
        SCOPED_TRACE("rows shown: " + std::to_string(rows));
        EXPECT_EQ(list->viewport()->height() % row, 0) << "whole rows only";
        EXPECT_GE(popup.top(), top.y() + combo->height() - 1) << "the list drops below the box";
        // The list's height is the template's less the box's.
        const int room = height - combo->height();
        EXPECT_LE(popup.height(), room) << "taller than the template allows";
        EXPECT_GT(popup.height() + row, room) << "room left for one more row";
        EXPECT_GE(rows, 6);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "12 names scroll";
        EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "with a scroll bar";
    });
}

// A name wider than the list shows its beginning up to the list's right edge:
// two long names that differ in the middle look different, and two that
// differ only past the edge look the same.
TEST(Chooser, ALongNameIsCutAtTheListsRightEdge) {
    const std::string blu = "Zendra's Freya Blu della Foresta Boreale";
    const std::string oro = "Zendra's Freya Oro della Foresta Boreale";
    const std::string boreali = "Zendra's Freya Blu della Foresta Boreali";
    Chooser c({"Birba", blu, oro, boreali});
    run_modal(*c.dialog, [&] {
        QAbstractItemView* list = c.drop();
        // The row as far as the list shows it.
        auto row_image = [&](int position) {
            const QRect r = list->visualRect(list->model()->index(position - 1, 0));
            return list->viewport()
                ->grab(QRect(0, r.top(), list->viewport()->width(), r.height()))
                .toImage();
        };
        const QString common = QString::fromStdString(blu.substr(0, blu.size() - 1));
        ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(common), list->viewport()->width())
            << "the names must differ only past the list's edge";
        EXPECT_FALSE(row_image(2) == row_image(3)) << "names that differ in the middle look alike";
        EXPECT_TRUE(row_image(2) == row_image(4)) << "the end of a long name shows";
    });
}
