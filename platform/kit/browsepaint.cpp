// SPDX-License-Identifier: MIT
// BrowseView: painting the header and the rows that the event's region
// touches, from what the last layout read.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/kit/browseview.h"

namespace kit {
namespace {

// Text inset inside a cell.
constexpr int kCellPadding = 3;

const QColor kGrey(128, 128, 128);
const QColor kActiveHeading(0, 0, 255);
const QColor kOrderHeadingText(255, 0, 0);

}  // namespace

void BrowseView::paintEvent(QPaintEvent* event) {
    if (!started_) start();
    // Rows marked stale since the last layout are laid out before they are
    // painted, as when the paint comes before the layout's timer.
    if (rows_stale_) lay_out_rows();
    const QRect region = event->rect();
    if (region.isEmpty()) return;

    QPainter p(viewport());
    p.setFont(font());
    p.fillRect(region, palette().color(QPalette::Base));
    if (region.top() < header_height()) paint_header(p, region);
    if (!drawn_.empty()) paint_rows(p, region);
}

// Each heading in black on the button face; a column with an order tag has
// its heading in red, and the active-order column's stands on blue.
void BrowseView::paint_header(QPainter& p, const QRect& region) const {
    const QPalette& pal = palette();
    const int hh = header_height();
    for (int i = 0; i < column_count(); ++i) {
        const QRect r(column_left(i), 0, column_width(i), hh);
        if (!r.intersects(region)) continue;
        p.fillRect(r, i == active_col_ ? kActiveHeading : pal.color(QPalette::Button));
        p.setPen(cols_[i]->order.empty() ? QColor(Qt::black) : kOrderHeadingText);
        p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(cols_[i]->heading));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// Cells black on the window colour, each text cut at its cell's edge; the
// highlighted row in the selected-text colour, its first cell on grey and
// the others on the selection colour while the grid has the focus, on grey
// otherwise.
void BrowseView::paint_rows(QPainter& p, const QRect& region) const {
    const QPalette& pal = palette();
    const int hh = header_height();
    const int rh = row_height();
    const int first = std::max(0, (region.top() - hh) / rh);
    const int last = std::min(drawn_rows() - 1, (region.bottom() - hh) / rh);
    const bool focused = hasFocus();
    for (int k = first; k <= last; ++k) {
        const bool lit = k + 1 == row_pos_;
        for (int i = 0; i < column_count(); ++i) {
            const QRect r(column_left(i), hh + k * rh, column_width(i), rh);
            if (!r.intersects(region)) continue;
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
            if (i < static_cast<int>(cells_[k].size())) {
                p.drawText(r.adjusted(kCellPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           cells_[k][i]);
            }
            p.restore();
            p.setPen(pal.color(QPalette::Midlight));
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
}

}  // namespace kit
