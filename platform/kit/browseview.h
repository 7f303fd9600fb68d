// SPDX-License-Identifier: MIT
// The grid's widget: a custom-painted scroll area that draws a table's rows
// by moving the table's record pointer. It keeps no copy of the rows: every
// paint reads them from the table anew, and after every paint the table's
// current record is the record of the highlighted row.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/browse.h"

namespace kit {

class BrowseView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit BrowseView(QWidget* parent = nullptr);
    ~BrowseView() override;

    // The work area the grid draws (0: the area current at each operation).
    void bind_area(int area);
    int area() const { return area_; }
    void set_dbl_click(BrowseDblClick handler) { on_dbl_click_ = std::move(handler); }
    void add_column(std::shared_ptr<TCColumn> column);

    // Marks the grid for drawing anew; the record pointer and the
    // highlighted row's position stay as they are.
    void refresh();
    // Takes the grid's own record count from the table, and lets the
    // vertical scroll bar span it.
    void take_record_count();

    // Readings.
    int highlighted_row() const { return row_pos_; }
    int drawn_rows() const { return static_cast<int>(drawn_.size()); }
    long drawn_recno(int row) const;
    int active_order_column() const { return active_col_ + 1; }
    const std::string& search_text() const { return search_; }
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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void start();
    bool has_table() const;
    void go_up();
    void go_down();
    void page_up();
    void page_down();
    void go_top();
    void go_bottom();
    void search_char(QChar c);
    void search_back();
    bool seek_search(long from_recno);
    void header_dbl_click(int x);
    void on_scroll_action(int action);
    int border_near(int x) const;  // column index whose right border is within 2 px, -1

    std::vector<std::shared_ptr<TCColumn>> cols_;
    std::vector<int> widths_;  // pixels, per column
    std::vector<long> drawn_;  // the records of the rows of the last drawing
    BrowseDblClick on_dbl_click_;
    std::string search_;
    int area_ = 0;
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
