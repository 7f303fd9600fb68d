// SPDX-License-Identifier: MIT
#include "platform/kit/browseview.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/date/date.h"
#include "platform/kit/areascope.h"
#include "platform/kit/tone.h"
#include "platform/text/text.h"

namespace kit {
namespace {

// The longest search text: the length of the name key.
constexpr std::size_t kMaxSearch = 100;
// A column border can be grabbed this many pixels to either side.
constexpr int kBorderGrip = 2;
// Narrowest width a dragged border leaves to its column.
constexpr int kMinColumnWidth = 8;
// Text inset inside a cell.
constexpr int kCellPadding = 3;
// The pitch of the grid's warning tone.
constexpr int kToneHz = 500;

const QColor kGrey(128, 128, 128);
const QColor kActiveHeading(0, 0, 255);
const QColor kOrderHeadingText(255, 0, 0);

// Moves the record pointer by up to n records in the controlling order,
// stopping on the first or the last record; returns how far it moved.
long skip_by(long n) {
    long moved = 0;
    while (moved < n) {
        table::DBSKIP(1);
        if (table::EOF_()) {
            table::DBSKIP(-1);
            break;
        }
        ++moved;
    }
    while (moved > n) {
        table::DBSKIP(-1);
        if (table::BOF()) break;
        --moved;
    }
    return moved;
}

QString cell_text(const TCColumn& col) {
    if (!col.data) return {};
    const table::Value v = col.data(std::nullopt);
    if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
    return QString::fromStdString(date::format(std::get<date::Date>(v)));
}

}  // namespace

BrowseView::BrowseView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setRange(0, 0);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &BrowseView::on_scroll_action);
}

BrowseView::~BrowseView() = default;

void BrowseView::bind_area(int area) { area_ = area; }

void BrowseView::add_column(std::shared_ptr<TCColumn> column) {
    widths_.push_back(column_width_pixels(column->width));
    cols_.push_back(std::move(column));
    viewport()->update();
}

void BrowseView::refresh() { viewport()->update(); }

bool BrowseView::has_table() const {
    AreaScope scope(area_);
    return !table::ALIAS().empty();
}

void BrowseView::take_record_count() {
    len_ = 0;
    if (has_table()) {
        AreaScope scope(area_);
        len_ = table::LASTREC();
    }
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
    if (active_col_ >= 0 && has_table()) {
        AreaScope scope(area_);
        table::ORDSETFOCUS(cols_[active_col_]->order);
    }
    search_.clear();
    take_record_count();
}

void BrowseView::showEvent(QShowEvent* event) {
    if (!started_) start();
    QAbstractScrollArea::showEvent(event);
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

int BrowseView::border_near(int x) const {
    // The last column's right border is the grid's edge; it cannot be moved.
    for (int i = 0; i + 1 < column_count(); ++i) {
        const int border = column_left(i) + widths_[i];
        if (std::abs(x - border) <= kBorderGrip) return i;
    }
    return -1;
}

void BrowseView::paintEvent(QPaintEvent* /*event*/) {
    if (!started_) start();
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const int hh = header_height();
    const int rh = row_height();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));

    // 1. The header row.
    for (int i = 0; i < column_count(); ++i) {
        const QRect r(column_left(i), 0, column_width(i), hh);
        p.fillRect(r, i == active_col_ ? kActiveHeading : pal.color(QPalette::Button));
        p.setPen(cols_[i]->order.empty() ? QColor(Qt::black) : kOrderHeadingText);
        p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(cols_[i]->heading));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    drawn_.clear();
    // 2. No table, or no records: the header alone.
    if (!has_table()) return;
    AreaScope scope(area_);
    if (table::LASTREC() == 0) return;
    if (table::EOF_()) table::DBGOBOTTOM();

    const int rows = visible_rows();
    row_pos_ = std::clamp(row_pos_, 1, rows);

    // 3. Back from the current record to the top row.
    for (int back = 0; back < row_pos_ - 1; ++back) {
        table::DBSKIP(-1);
        if (table::BOF()) break;
    }

    // 4. One record per row, down to the last visible row or the last record.
    std::vector<std::vector<QString>> cells;
    while (static_cast<int>(drawn_.size()) < rows && !table::EOF_()) {
        drawn_.push_back(table::RECNO());
        std::vector<QString> row;
        for (const auto& c : cols_) row.push_back(cell_text(*c));
        cells.push_back(std::move(row));
        table::DBSKIP(1);
    }
    if (drawn_.empty()) return;

    // 5. The record at the highlighted position becomes the current record.
    row_pos_ = std::min(row_pos_, drawn_rows());
    table::DBGOTO(drawn_[row_pos_ - 1]);

    const bool focused = hasFocus();
    for (int k = 0; k < drawn_rows(); ++k) {
        const bool lit = k + 1 == row_pos_;
        for (int i = 0; i < column_count(); ++i) {
            const QRect r(column_left(i), hh + k * rh, column_width(i), rh);
            QColor bg = pal.color(QPalette::Base);
            QColor fg = Qt::black;
            if (lit) {
                bg = (i == 0 || !focused) ? kGrey : pal.color(QPalette::Highlight);
                fg = pal.color(QPalette::HighlightedText);
            }
            p.fillRect(r, bg);
            p.setPen(fg);
            p.save();
            p.setClipRect(r.adjusted(0, 0, -1, 0));
            p.drawText(r.adjusted(kCellPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       cells[k][i]);
            p.restore();
            p.setPen(pal.color(QPalette::Midlight));
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }

    QScrollBar* sb = verticalScrollBar();
    const QSignalBlocker block(sb);
    sb->setPageStep(rows);
    sb->setValue(static_cast<int>(table::ORDKEYNO()));
}

void BrowseView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void BrowseView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void BrowseView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The rows follow the record pointer, not the scroll bar's value.
}

// --- moving the highlight ----------------------------------------------------

void BrowseView::go_up() {
    AreaScope scope(area_);
    if (!has_table() || table::LASTREC() == 0) return;
    table::DBSKIP(-1);
    if (!table::BOF() && row_pos_ > 1) --row_pos_;
    viewport()->update();
}

void BrowseView::go_down() {
    AreaScope scope(area_);
    if (!has_table() || table::LASTREC() == 0) return;
    table::DBSKIP(1);
    if (table::EOF_()) {
        table::DBSKIP(-1);
    } else if (row_pos_ < visible_rows()) {
        ++row_pos_;
    }
    viewport()->update();
}

void BrowseView::page_down() {
    take_record_count();
    AreaScope scope(area_);
    if (len_ == 0) return;
    const long page = visible_rows();
    const long moved = skip_by(page);
    if (moved < page) row_pos_ = std::min<int>(row_pos_ + static_cast<int>(moved), visible_rows());
    viewport()->update();
}

void BrowseView::page_up() {
    take_record_count();
    AreaScope scope(area_);
    if (len_ == 0) return;
    const long page = visible_rows();
    const long moved = -skip_by(-page);
    // Short of a page means the first record was reached: it is the top row.
    if (moved < page) row_pos_ = 1;
    viewport()->update();
}

void BrowseView::go_top() {
    take_record_count();
    AreaScope scope(area_);
    if (len_ == 0) return;
    table::DBGOTOP();
    row_pos_ = 1;
    viewport()->update();
}

void BrowseView::go_bottom() {
    take_record_count();
    AreaScope scope(area_);
    if (len_ == 0) return;
    table::DBGOBOTTOM();
    row_pos_ = static_cast<int>(std::clamp<long>(len_, 1, visible_rows()));
    viewport()->update();
}

// --- type-ahead search -------------------------------------------------------

// Looks for the first record, in the order of the active column, whose key
// begins with the search text, comparing both in capitals. On success the
// found record is current; otherwise the pointer is back on from_recno.
bool BrowseView::seek_search(long from_recno) {
    if (active_col_ < 0) return false;
    // The key is read through the first column of the active order that
    // shows text: the column of the order's key.
    const std::string& order = cols_[active_col_]->order;
    const TCColumn* key_col = nullptr;
    AreaScope scope(area_);
    for (const auto& c : cols_) {
        if (c->order == order && c->data &&
            std::holds_alternative<std::string>(c->data(std::nullopt))) {
            key_col = c.get();
            break;
        }
    }
    if (key_col != nullptr) {
        table::DBGOTOP();
        while (!table::EOF_()) {
            const std::string key = std::get<std::string>(key_col->data(std::nullopt));
            if (text::upper(key).starts_with(search_)) return true;
            table::DBSKIP(1);
        }
    }
    table::DBGOTO(from_recno);
    return false;
}

void BrowseView::search_char(QChar c) {
    if (active_col_ < 0 || cols_[active_col_]->order.empty() || !has_table()) return;
    if (search_.size() >= kMaxSearch) {
        TONE(kToneHz, 1);
        return;
    }
    search_ += static_cast<char>(c.toUpper().toLatin1());
    long from = 0;
    {
        AreaScope scope(area_);
        from = table::RECNO();
    }
    if (!seek_search(from)) {
        TONE(kToneHz, 1);
        search_.pop_back();
        return;
    }
    AreaScope scope(area_);
    if (table::RECNO() != from) {
        // The found record goes into the highlighted row: the rows above the
        // highlight cannot be more than the records before it.
        row_pos_ = static_cast<int>(std::clamp<long>(table::ORDKEYNO(), 1, row_pos_));
        take_record_count();
        viewport()->update();
    }
}

void BrowseView::search_back() {
    if (search_.empty()) return;
    search_.pop_back();
    if (search_.empty() || !has_table()) return;
    long from = 0;
    {
        AreaScope scope(area_);
        from = table::RECNO();
    }
    if (!seek_search(from)) {
        TONE(kToneHz, 1);
        return;
    }
    AreaScope scope(area_);
    if (table::RECNO() != from) {
        row_pos_ = static_cast<int>(std::clamp<long>(table::ORDKEYNO(), 1, row_pos_));
        take_record_count();
        viewport()->update();
    }
}

// --- keys ----------------------------------------------------------------------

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
            if (t.size() == 1 && t[0].unicode() >= 33 && t[0].unicode() <= 126 &&
                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                search_char(t[0]);
                break;
            }
            event->ignore();
            return;
        }
    }
    event->accept();
}

// --- mouse -----------------------------------------------------------------------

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
    AreaScope scope(area_);
    table::DBSKIP(row - row_pos_);
    row_pos_ = row;
    viewport()->update();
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
            viewport()->update();
        }
    }
    resizing_col_ = -1;
    carried_col_ = -1;
}

void BrowseView::header_dbl_click(int x) {
    const int col = column_at(x);
    if (col < 0 || cols_[col]->order.empty()) return;
    active_col_ = col;
    if (has_table()) {
        AreaScope scope(area_);
        table::ORDSETFOCUS(cols_[col]->order);
    }
    search_.clear();
    take_record_count();
    viewport()->update();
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
    int flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) flags |= 0x0004;    // MK_SHIFT
    if (event->modifiers() & Qt::ControlModifier) flags |= 0x0008;  // MK_CONTROL
    flags |= 0x0001;                                                // MK_LBUTTON
    on_dbl_click_(pos.y(), pos.x(), flags);
}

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
        case QAbstractSlider::SliderMove: {
            const long position = verticalScrollBar()->sliderPosition();
            AreaScope scope(area_);
            table::ORDKEYGOTO(position);
            row_pos_ = static_cast<int>(std::clamp<long>(table::ORDKEYNO(), 1, row_pos_));
            viewport()->update();
            break;
        }
        default:
            break;
    }
}

}  // namespace kit
