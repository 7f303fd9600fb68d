// SPDX-License-Identifier: MIT
#include "platform/kit/urllink.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"
#include "platform/kit/shell.h"

namespace kit {

namespace {

// Event filter that forwards the label's pointer and click events to the link. It is created with
// the label as its QObject parent, so it is deleted along with the label.
class LinkFilter : public QObject {
  public:
    LinkFilter(TURLLink* link, QObject* parent) : QObject(parent), link_(link) {}

    // Enter and Leave reach the base filter too, so the label still handles them normally. Every
    // mouse press is consumed, whatever the button, but only a left press opens the link. Qt
    // delivers the second click of a pair as MouseButtonDblClick rather than as a second press, so
    // consuming it keeps a double click from pressing twice.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter:
                link_->pointer_entered();
                break;
            case QEvent::Leave:
                link_->pointer_left();
                break;
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    link_->pressed();
                }
                return true;
            case QEvent::MouseButtonDblClick:
                return true;  // one opening per double click
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TURLLink* link_;
};

}  // namespace

// All the link's settings are filled in before the link is handed to the dialog's bind, which
// takes the unique_ptr. The pointer returned is whatever bind returns.
TURLLink* TURLLink::ReDefine(int id, TDialog& dialog, const std::string& text,
                             const std::string& target, const std::string& tooltip,
                             std::shared_ptr<TFont> font, Action action) {
    std::unique_ptr<TURLLink> link(new TURLLink);
    link->text_ = text;
    link->target_ = target;
    link->tooltip_ = tooltip;
    link->font_ = std::move(font);
    link->action_ = std::move(action);
    return dialog.bind(id, std::move(link));
}

// Only a QLabel is styled; any other widget leaves the call with nothing changed. Plain-text
// format shows the text literally even if it looks like markup.
void TURLLink::attach(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    QFont font = font_ ? font_->qfont() : label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(QString::fromStdString(text_));
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QString::fromStdString(tooltip_));
    // The clickable area is the text alone, from the template's corner.
    const QSize extent = QFontMetrics(font).size(Qt::TextSingleLine, label->text());
    // The label's current position is the fallback. When the dialog has a template entry for this
    // id, the corner is recomputed from the template's dialog units, using the base units of the
    // template's font. The zero width and height are there only to get the top-left point.
    QPoint corner = label->pos();
    if (const DialogTemplate* t = dialog() ? dialog()->dialog_template() : nullptr) {
        if (const ControlTemplate* c = t->control(id())) {
            const BaseUnits units = base_units(template_font(t->font_face, t->font_points));
            corner = to_pixels(units, c->x, c->y, 0, 0).topLeft();
        }
    }
    label->setGeometry(QRect(corner, extent));
    label->installEventFilter(new LinkFilter(this, label));
    // An attach after a click starts out purple rather than blue.
    paint_color(visited_ ? kVisited : kNormal);
}

// The colour is recorded even when there is no widget yet, so current_color reports it either way.
// Only the WindowText role changes, which is the role a QLabel draws its text in.
void TURLLink::paint_color(Color color) {
    current_ = color;
    if (QWidget* w = widget()) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText,
                         QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
        w->setPalette(palette);
    }
}

void TURLLink::pointer_entered() { paint_color(kOver); }

void TURLLink::pointer_left() { paint_color(visited_ ? kVisited : kNormal); }

void TURLLink::pressed() {
    // Purple is the normal colour from the first click on; the pointer is
    // still over the link, so it stays red until it leaves.
    visited_ = true;
    if (action_) {
        // The action is called through a copy, so the callable stays alive for the whole call.
        Action action = action_;
        action();
    } else {
        // Empty parameters and directory; the target is handed to the shell as given.
        SHELLEXECUTE(widget(), "open", target_, "", "", SW_SHOWNORMAL);
    }
}

}  // namespace kit
