// SPDX-License-Identifier: MIT
// The grid's widget over an in-memory cursor that counts what the widget
// asks of it: what a layout reads, that painting and marking for drawing
// move nothing, and that rows are found again by their identity, not by
// their position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/browse.h"
#include "platform/kit/browseview.h"
#include "platform/kit/recordcursor.h"

namespace {

// Rows in their order, each with a record number unlike its position (the
// last row has the smallest), as a table's index gives them.
class FakeCursor : public kit::RecordCursor {
  public:
    // Row p has record 10 * (size - p): with three rows the records are 30, 20, 10. pos_ equal to
    // the size means past the end.
    explicit FakeCursor(std::vector<std::string> names) : names_(std::move(names)) {}

    bool open() const override { return true; }
    long count() const override { return size(); }
    // Past the end, the record is size + 1 and the position is 0.
    long record() const override { return at_end() ? size() + 1 : record_of(pos_); }
    // Searches every row. A record that is not there leaves the cursor past the end.
    void go_to(long record) override {
        ++moves;
        pos_ = size();
        for (long p = 0; p < size(); ++p) {
            if (record_of(p) == record) pos_ = p;
        }
    }
    long position() const override { return at_end() ? 0 : pos_ + 1; }
    void go_to_position(long position) override {
        ++moves;
        // Positions run from 1. Anything outside 1..size puts the cursor past the end.
        pos_ = position >= 1 && position <= size() ? position - 1 : size();
    }
    void go_top() override {
        ++moves;
        pos_ = 0;
    }
    void go_bottom() override {
        ++moves;
        // std::max keeps pos_ at 0 on an empty cursor instead of -1.
        pos_ = std::max(0L, size() - 1);
    }
    // Clamps to the first and last rows and returns how many rows it really moved. For example,
    // five rows past the end with skip(-3): the step back to row 4 counts -1, then n = -2 reaches
    // row 2, returning -3.
    long skip(long n) override {
        ++moves;
        if (size() == 0) return 0;
        long moved = 0;
        if (at_end()) {  // back from the end lands on the last row
            pos_ = size() - 1;
            if (n >= 0) return 0;
            moved = -1;
            ++n;
        }
        const long target = std::clamp(pos_ + n, 0L, size() - 1);
        moved += target - pos_;
        pos_ = target;
        return moved;
    }
    bool at_end() const override { return pos_ >= size(); }
    void set_order(const std::string& /*tag*/) override {}
    table::Value read(const kit::TCColumn& column) override {
        ++reads;
        // Asks the column's closure with no value, which is a read; every read is counted.
        return column.data(std::nullopt);
    }
    bool write(const kit::TCColumn& column, const table::Value& value) override {
        column.data(value);
        return true;
    }

    // The current row's name, as a column's data closure reads it.
    std::string name() const { return at_end() ? std::string() : names_[pos_]; }
    std::string name_of(long record) const {
        for (long p = 0; p < size(); ++p) {
            if (record_of(p) == record) return names_[p];
        }
        return "?";
    }

    // The tests reset these and compare them against the grid's work.
    int reads = 0;
    int moves = 0;

  private:
    long size() const { return static_cast<long>(names_.size()); }
    long record_of(long p) const { return 10 * (size() - p); }

    std::vector<std::string> names_;
    long pos_ = 0;
};

class FakeGrid : public ::testing::Test {
  protected:
    void show(std::vector<std::string> names) {
        // The view owns the cursor; fake_ stays valid for as long as the view holds it.
        auto fake = std::make_unique<FakeCursor>(std::move(names));
        fake_ = fake.get();
        view_.set_cursor(std::move(fake));
        FakeCursor* f = fake_;
        // The column's closure reads the current row's name, so what a cell shows depends on where
        // the cursor stands when it is read.
        view_.add_column(kit::TCColumn::New(
            "Nome", [f](const std::optional<table::Value>&) { return table::Value(f->name()); },
            275, true, "TAG"));
        view_.resize(400, 200);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        settle();
    }

    // Runs the queued layout and paint events.
    static void settle() { QApplication::processEvents(); }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int k = 1; k <= view_.drawn_rows(); ++k) {
            // Drawn rows are numbered from 1 and are named by record, so the order shown is the
            // order the grid laid out.
            out.push_back(fake_->name_of(view_.drawn_recno(k)));
        }
        return out;
    }

    static std::vector<std::string> numbered(int n) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back("Cat" + std::to_string(i));
        return names;
    }

    kit::BrowseView view_;
    FakeCursor* fake_ = nullptr;
};

TEST_F(FakeGrid, ALayoutReadsTheVisibleRowsOnlyHoweverManyThereAre) {
    // 100000 rows, of which at most one page may be read.
    show(numbered(100000));
    const int page = view_.visible_rows();
    ASSERT_GE(page, 3);
    ASSERT_EQ(view_.drawn_rows(), page);
    EXPECT_LE(fake_->reads, page) << "one read per visible row and column";

    fake_->reads = 0;
    fake_->moves = 0;
    // End brings the last row to the bottom of the page. The highlight is then on row page, with a
    // bounded number of reads and moves.
    QTest::keyClick(&view_, Qt::Key_End);
    settle();
    EXPECT_EQ(rows().back(), "Cat100000");
    EXPECT_EQ(view_.highlighted_row(), page);
    EXPECT_LE(fake_->reads, page);
    EXPECT_LE(fake_->moves, 2 * page);
}

TEST_F(FakeGrid, PaintingReadsAndMovesNothing) {
    show(numbered(30));
    QTest::keyClick(&view_, Qt::Key_Down);
    settle();
    ASSERT_EQ(view_.highlighted_row(), 2);
    fake_->reads = 0;
    fake_->moves = 0;

    // A full repaint, a repaint of one cell and a grab all have to draw from what was read before.
    // The cursor stays on Cat2.
    view_.viewport()->repaint();
    view_.viewport()->repaint(view_.cell_rect(1, 0));
    (void)view_.viewport()->grab();
    EXPECT_EQ(fake_->reads, 0);
    EXPECT_EQ(fake_->moves, 0);
    EXPECT_EQ(fake_->name(), "Cat2");
}

TEST_F(FakeGrid, RefreshMovesNothingUntilTheRowsAreLaidOut) {
    show(numbered(10));
    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_Down);
    settle();
    ASSERT_EQ(view_.highlighted_row(), 3);
    ASSERT_EQ(fake_->name(), "Cat3");

    // As after an append: the cursor sent to the first row, the grid marked.
    fake_->go_top();
    fake_->moves = 0;
    // refresh only marks the grid. The rows are read again at the next layout, which settle runs.
    view_.refresh();
    EXPECT_EQ(fake_->moves, 0);
    EXPECT_EQ(fake_->name(), "Cat1");

    settle();
    EXPECT_EQ(rows().front(), "Cat1");
    // The highlight stays on the third row. Laying out moves the cursor back onto that row's
    // record, which is Cat3 again.
    EXPECT_EQ(view_.highlighted_row(), 3) << "the highlight keeps its row position";
    EXPECT_EQ(fake_->name(), "Cat3") << "the cursor stands on the highlighted row";
    EXPECT_EQ(fake_->record(), view_.drawn_recno(3));
}

TEST_F(FakeGrid, ClicksAndTheScrollBarFindRowsByTheirRecordNotTheirPosition) {
    show(numbered(40));
    // A click on the third row has to move the cursor by the record drawn there.
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, view_.cell_rect(3, 0).center());
    settle();
    EXPECT_EQ(fake_->name(), "Cat3");
    EXPECT_EQ(fake_->record(), view_.drawn_recno(3));

    // With 40 rows, Cat25 has record 160. Confusing records with positions would put the cursor on
    // another row.
    view_.verticalScrollBar()->setSliderPosition(25);
    settle();
    EXPECT_EQ(fake_->name(), "Cat25");
    EXPECT_EQ(view_.verticalScrollBar()->value(), 25);
    EXPECT_EQ(rows()[view_.highlighted_row() - 1], "Cat25");
}

}  // namespace
