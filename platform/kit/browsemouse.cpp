// SPDX-License-Identifier: MIT
// BrowseView: clicks on the rows, double clicks, and the header's drags that
// move a column border or swap two columns.
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/kit/browseview.h"

namespace kit {
namespace {

// A column border can be grabbed this many pixels to either side.
constexpr int kBorderGrip = 2;
// Narrowest width a dragged border leaves to its column.
constexpr int kMinColumnWidth = 8;

// The key flags of a double click, as the handler receives them.
constexpr int kLeftButton = 0x0001;
constexpr int kShiftKey = 0x0004;
constexpr int kControlKey = 0x0008;

}  // namespace

int BrowseView::border_near(int x) const {
    // The last column's right border is the grid's edge; it cannot be moved.
    for (int i = 0; i + 1 < column_count(); ++i) {
        const int border = column_left(i) + widths_[i];
        if (std::abs(x - border) <= kBorderGrip) return i;
    }
    return -1;
}

void BrowseView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (pos.y() < header_height()) {
        resizing_col_ = border_near(pos.x());
        if (resizing_col_ >= 0) {
            grip_offset_ = column_left(resizing_col_) + widths_[resizing_col_] - pos.x();
        }
        carried_col_ = resizing_col_ < 0 ? column_at(pos.x()) : -1;
        return;
    }
    if (len_ == 0) return;
    const int row = (pos.y() - header_height()) / row_height() + 1;
    if (row > drawn_rows() || row == row_pos_) return;
    cursor_->skip(row - row_pos_);
    row_pos_ = row;
    refresh();
}

void BrowseView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (resizing_col_ >= 0) {
        widths_[resizing_col_] =
            std::max(kMinColumnWidth, pos.x() + grip_offset_ - column_left(resizing_col_));
        viewport()->update();
        return;
    }
    const bool on_border = pos.y() < header_height() && border_near(pos.x()) >= 0;
    viewport()->setCursor(on_border ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void BrowseView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (carried_col_ >= 0 && pos.y() >= 0 && pos.y() < header_height()) {
        const int target = column_at(pos.x());
        if (target >= 0 && target != carried_col_) {
            std::swap(cols_[carried_col_], cols_[target]);
            std::swap(widths_[carried_col_], widths_[target]);
            if (active_col_ == carried_col_) {
                active_col_ = target;
            } else if (active_col_ == target) {
                active_col_ = carried_col_;
            }
            refresh();
        }
    }
    resizing_col_ = -1;
    carried_col_ = -1;
}

void BrowseView::header_dbl_click(int x) {
    const int col = column_at(x);
    if (col < 0 || cols_[col]->order.empty()) return;
    active_col_ = col;
    cursor_->set_order(cols_[col]->order);
    search_.clear();
    take_record_count();
    refresh();
    setFocus(Qt::MouseFocusReason);
}

void BrowseView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    resizing_col_ = -1;
    carried_col_ = -1;
    if (pos.y() < header_height()) {
        header_dbl_click(pos.x());
        return;
    }
    const int row = (pos.y() - header_height()) / row_height() + 1;
    if (row != row_pos_ || !on_dbl_click_) return;
    int flags = kLeftButton;
    if (event->modifiers() & Qt::ShiftModifier) flags |= kShiftKey;
    if (event->modifiers() & Qt::ControlModifier) flags |= kControlKey;
    on_dbl_click_(pos.y(), pos.x(), flags);
}

}  // namespace kit
