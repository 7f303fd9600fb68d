// SPDX-License-Identifier: MIT
// BrowseView: the keys, the moves of the highlight by a row, a page or to an
// end, the type-ahead search and the scroll bar.
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/kit/browseview.h"

namespace kit {

// skip(-1) returns -1 only when the pointer really moved; the highlight then rises a row unless it
// is already on the top row. An empty table does nothing.
void BrowseView::go_up() {
    if (cursor_->count() == 0) return;
    if (cursor_->skip(-1) == -1 && row_pos_ > 1) --row_pos_;
    refresh();
}

// Mirror of go_up: the highlight moves down only when a record was reached and it is not already
// on the last visible row.
void BrowseView::go_down() {
    if (cursor_->count() == 0) return;
    if (cursor_->skip(1) == 1 && row_pos_ < visible_rows()) ++row_pos_;
    refresh();
}

// After a full page the highlight keeps its row and the window scrolls a page; a short move lowers
// it by the rows moved, capped at the last row. With 10 rows, highlight 4 and 3 records left, it
// lands on row 7.
void BrowseView::page_down() {
    take_record_count();
    if (len_ == 0) return;
    const long page = visible_rows();
    const long moved = cursor_->skip(page);
    if (moved < page) row_pos_ = std::min<int>(row_pos_ + static_cast<int>(moved), visible_rows());
    refresh();
}

// skip(-page) returns zero or a negative count; negating it gives the rows actually moved.
void BrowseView::page_up() {
    take_record_count();
    if (len_ == 0) return;
    const long page = visible_rows();
    const long moved = -cursor_->skip(-page);
    // Short of a page means the first record was reached: it is the top row.
    if (moved < page) row_pos_ = 1;
    refresh();
}

void BrowseView::go_top() {
    take_record_count();
    if (len_ == 0) return;
    cursor_->go_top();
    row_pos_ = 1;
    refresh();
}

// The last record goes on row len_ when the table has fewer records than visible rows, otherwise
// on the last row: 5 records in 10 rows give row 5, and 50 records give row 10.
void BrowseView::go_bottom() {
    take_record_count();
    if (len_ == 0) return;
    cursor_->go_bottom();
    row_pos_ = static_cast<int>(std::clamp<long>(len_, 1, visible_rows()));
    refresh();
}

// The highlight cannot sit lower than the record's key position, so the first records never show
// empty rows above them: position 3 with row 7 gives row 3, position 40 keeps row 7, and position
// 0 becomes row 1.
void BrowseView::highlight_landed_row() {
    row_pos_ = static_cast<int>(std::clamp<long>(cursor_->position(), 1, row_pos_));
}

// The key is read through the first column of the active order that shows
// text: the column of the order's key. Without a table there is none.
const TCColumn* BrowseView::search_key_column() const {
    if (active_col_ < 0 || !cursor_->open()) return nullptr;
    const std::string& order = cols_[active_col_]->order;
    for (const auto& c : cols_) {
        if (c->order == order && c->data &&
            std::holds_alternative<std::string>(cursor_->read(*c))) {
            return c.get();
        }
    }
    return nullptr;
}

// Typing searches only when the active column has an order tag; a character that moves nothing
// redraws nothing.
void BrowseView::search_char(char c) {
    if (active_col_ < 0 || cols_[active_col_]->order.empty()) return;
    if (!search_.type(c, *cursor_, search_key_column())) return;
    highlight_landed_row();
    take_record_count();
    refresh();
}

void BrowseView::search_back() {
    if (!search_.back(*cursor_, search_key_column())) return;
    highlight_landed_row();
    take_record_count();
    refresh();
}

// Up and Down do nothing on an empty grid and clear the search text; Home and End keep it.
void BrowseView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Up:
            if (len_ == 0) break;
            search_.clear();
            go_up();
            break;
        case Qt::Key_Down:
            if (len_ == 0) break;
            search_.clear();
            go_down();
            break;
        case Qt::Key_PageUp:
            search_.clear();
            ctrl ? go_top() : page_up();
            break;
        case Qt::Key_PageDown:
            search_.clear();
            ctrl ? go_bottom() : page_down();
            break;
        case Qt::Key_Home:
            go_top();
            break;
        case Qt::Key_End:
            go_bottom();
            break;
        case Qt::Key_Backspace:
            search_back();
            break;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The dialog's keys: Esc ends it, Enter presses its default button.
            event->ignore();
            return;
        default: {
            const QString t = event->text();
            // Only printable ASCII from 33 to 126 without Ctrl or Alt feeds the search, so a space
            // is excluded; every other key goes on to the parent.
            if (t.size() == 1 && t[0].unicode() >= 33 && t[0].unicode() <= 126 &&
                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                search_char(static_cast<char>(t[0].unicode()));
                break;
            }
            event->ignore();
            return;
        }
    }
    // Accepted, so the handled key does not reach the dialog.
    event->accept();
}

// The count is taken first so that an emptied table stops every action; the steps reuse the key
// moves.
void BrowseView::on_scroll_action(int action) {
    take_record_count();
    if (len_ == 0) return;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            go_down();
            break;
        case QAbstractSlider::SliderSingleStepSub:
            go_up();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            page_down();
            break;
        case QAbstractSlider::SliderPageStepSub:
            page_up();
            break;
        case QAbstractSlider::SliderToMinimum:
            go_top();
            break;
        case QAbstractSlider::SliderToMaximum:
            go_bottom();
            break;
        case QAbstractSlider::SliderMove:
            // A drag takes the slider's value as a key position in the order, then bounds the
            // highlight by where the pointer landed.
            cursor_->go_to_position(verticalScrollBar()->sliderPosition());
            highlight_landed_row();
            refresh();
            break;
        default:
            break;
    }
}

}  // namespace kit
