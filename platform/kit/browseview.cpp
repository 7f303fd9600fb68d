// SPDX-License-Identifier: MIT
// BrowseView: its columns and their geometry, the grid's start, the record
// count and the layout of the rows.
#include "platform/kit/browseview.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

#include "platform/date/date.h"
#include "platform/kit/areacursor.h"

namespace kit {
namespace {

QString cell_text(const table::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
    return QString::fromStdString(date::format(std::get<date::Date>(v)));
}

}  // namespace

BrowseView::BrowseView(QWidget* parent)
    : QAbstractScrollArea(parent), cursor_(std::make_unique<AreaCursor>(0)) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setRange(0, 0);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &BrowseView::on_scroll_action);
}

BrowseView::~BrowseView() = default;

void BrowseView::bind_area(int area) { set_cursor(std::make_unique<AreaCursor>(area)); }

void BrowseView::set_cursor(std::unique_ptr<RecordCursor> cursor) {
    cursor_ = std::move(cursor);
    started_ = false;
    refresh();
}

void BrowseView::add_column(std::shared_ptr<TCColumn> column) {
    widths_.push_back(column_width_pixels(column->width));
    cols_.push_back(std::move(column));
    refresh();
}

void BrowseView::refresh() {
    rows_stale_ = true;
    if (!layout_timer_.isActive()) layout_timer_.start(0, this);
    viewport()->update();
}

void BrowseView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != layout_timer_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    layout_timer_.stop();
    // A grid that is not on screen is laid out when it is first painted.
    if (!rows_stale_ || !started_ || !isVisible()) return;
    lay_out_rows();
    viewport()->update();
}

void BrowseView::take_record_count() {
    len_ = cursor_->count();
    QScrollBar* sb = verticalScrollBar();
    const QSignalBlocker block(sb);
    sb->setRange(len_ > 0 ? 1 : 0, static_cast<int>(len_));
    sb->setPageStep(visible_rows());
}

// Grid start: widths from the columns, the first ordered column active with
// its order given focus, the search text empty, the record count taken.
void BrowseView::start() {
    started_ = true;
    widths_.clear();
    for (const auto& c : cols_) widths_.push_back(column_width_pixels(c->width));
    active_col_ = -1;
    for (std::size_t i = 0; i < cols_.size(); ++i) {
        if (!cols_[i]->order.empty()) {
            active_col_ = static_cast<int>(i);
            break;
        }
    }
    if (active_col_ >= 0) cursor_->set_order(cols_[active_col_]->order);
    search_.clear();
    take_record_count();
}

void BrowseView::showEvent(QShowEvent* event) {
    if (!started_) start();
    QAbstractScrollArea::showEvent(event);
}

void BrowseView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh();  // a page may hold another number of rows
}

void BrowseView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) refresh();  // and so may another font
}

void BrowseView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();  // the highlight's colours follow the focus
}

void BrowseView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void BrowseView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The rows follow the record pointer, not the scroll bar's value.
}

// The drawing of the rows, without the painting:
// 1. nothing without rows; 2. from the current row back by the highlighted
// row's position less one, or as far as the first row allows: the top row;
// 3. one row per visible row downward, or to the last row; 4. the row at the
// highlighted position (or the last one drawn) becomes the current row.
void BrowseView::lay_out_rows() {
    rows_stale_ = false;
    drawn_.clear();
    cells_.clear();
    if (cursor_->count() == 0) return;
    if (cursor_->at_end()) cursor_->go_bottom();

    const int rows = visible_rows();
    row_pos_ = std::clamp(row_pos_, 1, rows);
    cursor_->skip(-(row_pos_ - 1));
    for (;;) {
        drawn_.push_back(cursor_->record());
        std::vector<QString>& cells = cells_.emplace_back();
        for (const auto& c : cols_) cells.push_back(cell_text(cursor_->read(*c)));
        if (drawn_rows() == rows || cursor_->skip(1) == 0) break;
    }

    row_pos_ = std::min(row_pos_, drawn_rows());
    cursor_->go_to(drawn_[row_pos_ - 1]);

    QScrollBar* sb = verticalScrollBar();
    const QSignalBlocker block(sb);
    sb->setPageStep(rows);
    sb->setValue(static_cast<int>(cursor_->position()));
}

long BrowseView::drawn_recno(int row) const {
    if (row < 1 || row > drawn_rows()) return 0;
    return drawn_[row - 1];
}

std::shared_ptr<TCColumn> BrowseView::column(int index) const {
    if (index < 0 || index >= column_count()) return nullptr;
    return cols_[index];
}

int BrowseView::header_height() const { return fontMetrics().height() + 4; }
int BrowseView::row_height() const { return fontMetrics().height() + 2; }

int BrowseView::visible_rows() const {
    return std::max(1, (viewport()->height() - header_height()) / row_height());
}

int BrowseView::column_left(int index) const {
    int x = 0;
    for (int i = 0; i < index && i < static_cast<int>(widths_.size()); ++i) x += widths_[i];
    return x;
}

int BrowseView::column_width(int index) const {
    if (index < 0 || index >= static_cast<int>(widths_.size())) return 0;
    if (index == static_cast<int>(widths_.size()) - 1) {
        // The last column reaches the grid's right edge.
        const int rest = viewport()->width() - column_left(index);
        if (rest > 0) return rest;
    }
    return widths_[index];
}

int BrowseView::column_at(int x) const {
    for (int i = 0; i < column_count(); ++i) {
        const int left = column_left(i);
        if (x >= left && x < left + column_width(i)) return i;
    }
    return -1;
}

QRect BrowseView::cell_rect(int row, int col) const {
    return QRect(column_left(col), header_height() + (row - 1) * row_height(), column_width(col),
                 row_height());
}

}  // namespace kit
