// SPDX-License-Identifier: MIT
// The grid's widget: a custom-painted scroll area that shows a table's rows
// through a record cursor. It keeps no copy of the table: each layout of the
// rows walks the cursor from its current row, reads the visible rows and
// leaves the cursor on the highlighted row, so that after every layout the
// table's current record is the record of the highlighted row. Painting only
// draws what the last layout read.
//
// The class is written in four files: this one's .cpp (columns, geometry,
// the record count and the layout of the rows), browsepaint.cpp (painting),
// browsekeys.cpp (keys, moves of the highlight and the scroll bar) and
// browsemouse.cpp (clicks, double clicks and the header's drags).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/browse.h"
#include "platform/kit/recordcursor.h"
#include "platform/kit/typeahead.h"

namespace kit {

class BrowseView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit BrowseView(QWidget* parent = nullptr);
    ~BrowseView() override;

    // The work area the grid shows (0: the area current at each operation).
    void bind_area(int area);
    // Shows the rows of another cursor instead; the grid starts anew on it
    // when it is next shown or painted.
    void set_cursor(std::unique_ptr<RecordCursor> cursor);
    RecordCursor& cursor() const { return *cursor_; }

    void set_dbl_click(BrowseDblClick handler) { on_dbl_click_ = std::move(handler); }
    void add_column(std::shared_ptr<TCColumn> column);

    // Marks the rows for laying out and drawing anew; the record pointer and
    // the highlighted row's position stay as they are until then.
    void refresh();
    // Takes the grid's own record count from the cursor, and lets the
    // vertical scroll bar span it.
    void take_record_count();

    // Readings.
    int highlighted_row() const { return row_pos_; }
    int drawn_rows() const { return static_cast<int>(drawn_.size()); }
    long drawn_recno(int row) const;
    int active_order_column() const { return active_col_ + 1; }
    const std::string& search_text() const { return search_.text(); }
    long record_count() const { return len_; }
    int column_count() const { return static_cast<int>(cols_.size()); }
    std::shared_ptr<TCColumn> column(int index) const;  // 0-based
    int column_left(int index) const;                   // 0-based, viewport pixels
    int column_width(int index) const;                  // as drawn
    int header_height() const;
    int row_height() const;
    // How many whole rows fit below the header: a page.
    int visible_rows() const;
    // The column under a viewport x (0-based), -1 when none.
    int column_at(int x) const;
    // The cell of a row (1-based) and column (0-based), in viewport pixels.
    QRect cell_rect(int row, int col) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void start();
    // The walk: from the current row back to the top row, the visible rows
    // read downward, and the cursor left on the highlighted row.
    void lay_out_rows();
    void paint_header(QPainter& p, const QRect& region) const;
    void paint_rows(QPainter& p, const QRect& region) const;

    void go_up();
    void go_down();
    void page_up();
    void page_down();
    void go_top();
    void go_bottom();
    // After a search or a scroll that landed on another row: that row goes
    // into the highlighted row, which cannot have more rows above it than
    // there are records before it.
    void highlight_landed_row();
    void search_char(char c);
    void search_back();
    const TCColumn* search_key_column() const;
    void header_dbl_click(int x);
    void on_scroll_action(int action);
    int border_near(int x) const;  // column index whose right border is within 2 px, -1

    std::unique_ptr<RecordCursor> cursor_;
    std::vector<std::shared_ptr<TCColumn>> cols_;
    std::vector<int> widths_;  // pixels, per column
    // What the last layout read: the record of each visible row and the
    // texts of its cells, column by column.
    std::vector<long> drawn_;
    std::vector<std::vector<QString>> cells_;
    bool rows_stale_ = true;
    QBasicTimer layout_timer_;  // lays out stale rows once the event loop runs
    BrowseDblClick on_dbl_click_;
    TypeAhead search_;
    int row_pos_ = 1;
    int active_col_ = -1;
    long len_ = 0;
    bool started_ = false;
    // Dragging in the header: a border being moved, or a heading carried.
    int resizing_col_ = -1;
    int carried_col_ = -1;
    int grip_offset_ = 0;  // from the mouse to the border it holds
};

}  // namespace kit
