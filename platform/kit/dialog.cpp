// SPDX-License-Identifier: MIT
#include "platform/kit/dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/fault/callstack.h"
#include "platform/kit/classregistry.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"
#include "platform/kit/kiterror.h"
#include "platform/kit/resources.h"
#include "platform/text/text.h"

namespace kit {

// ---- the window -------------------------------------------------------------

class TDialog::Window : public QDialog {
  public:
    Window(TDialog* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {}
    ~Window() override {
        if (dialog_) dialog_->window_ = nullptr;
    }
    void forget() { dialog_ = nullptr; }

    // Centres the whole window, frame included, on its screen.
    void centre_on_screen() {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QRect frame = frameGeometry();
        move(area.x() + (area.width() - frame.width()) / 2,
             area.y() + (area.height() - frame.height()) / 2);
    }
    bool centred = false;

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // The frame is known once the window shows.
        if (centred) centre_on_screen();
    }
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        // The paint handler runs right after the paint, from the event loop:
        // it may end the dialog, which must not happen inside the paint.
        if (dialog_ && dialog_->on_paint_ && !dialog_->paint_pending_) {
            dialog_->paint_pending_ = true;
            TDialog* d = dialog_;
            QTimer::singleShot(0, this, [d] { d->paint_done(); });
        }
    }
    // Esc and the close box end the dialog as End does.
    void reject() override {
        if (dialog_) {
            dialog_->End(2);
        } else {
            QDialog::reject();
        }
    }

  private:
    TDialog* dialog_;
};

namespace {

// Drop-down lists open below the box, as many rows as the template's height
// allows, whatever the desktop style would do.
class ComboStyle : public QProxyStyle {
  public:
    ComboStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// A combo box whose dropped list shows the whole rows that fit in the height
// the template leaves below the box, measured when it drops: the rows as the
// list draws them and the popup's frame. A name wider than the list is cut at
// its right edge, as the list box did; an ellipsis in the middle would make
// two long names that differ there look alike.
class DropDownBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    int list_height = 0;

    void showPopup() override {
        QAbstractItemView* list = view();
        QWidget* popup = list->window();
        int frame = popup->contentsMargins().top() + popup->contentsMargins().bottom() +
                    2 * list->frameWidth();
        if (popup->layout()) {
            frame += popup->layout()->contentsMargins().top() +
                     popup->layout()->contentsMargins().bottom();
        }
        const int row = count() > 0 ? list->sizeHintForRow(0) : fontMetrics().height();
        setMaxVisibleItems(std::max(1, (list_height - frame) / std::max(1, row)));
        QComboBox::showPopup();
    }
};

Qt::Alignment static_alignment(Style style) {
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

constexpr QSize kIconSize(32, 32);

// The widget of a control of a standard class, or through its class's
// factory; `geometry` may be adjusted to what the control really occupies.
QWidget* make_widget(const ControlTemplate& c, QWidget* parent, QRect& geometry) {
    const QString text = QString::fromStdString(c.text);
    const std::string cls = text::upper_ascii(c.class_name);
    if (cls == "BUTTON") {
        switch (c.style & BS_TYPEMASK) {
            case BS_GROUPBOX: {
                auto* box = new QGroupBox(text, parent);
                box->setFocusPolicy(Qt::NoFocus);
                return box;
            }
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
                return new QCheckBox(text, parent);
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return new QRadioButton(text, parent);
            default: {
                auto* button = new QPushButton(text, parent);
                button->setAutoDefault(true);
                button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
                return button;
            }
        }
    }
    if (cls == "STATIC") {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        const Style kind = c.style & SS_TYPEMASK;
        if (kind == SS_ICON) {
            const QIcon icon = load_icon(c.text);
            if (!icon.isNull()) {
                label->setPixmap(icon.pixmap(kIconSize));
                // An icon control takes the icon's own size.
                geometry.setSize(kIconSize);
            }
            return label;
        }
        if (kind == SS_BITMAP) {
            const QPixmap pixmap = load_bitmap(c.text);
            if (!pixmap.isNull()) {
                label->setPixmap(pixmap);
                geometry.setSize(pixmap.size());
            }
            return label;
        }
        label->setText(text);
        label->setAlignment(static_alignment(c.style));
        label->setWordWrap(kind != SS_LEFTNOWORDWRAP);
        return label;
    }
    if (cls == "EDIT") {
        if (c.style & ES_MULTILINE) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setTabChangesFocus(true);
            edit->setReadOnly((c.style & ES_READONLY) != 0);
            edit->setVerticalScrollBarPolicy((c.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
            const bool no_wrap = (c.style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0;
            edit->setHorizontalScrollBarPolicy((c.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
            edit->setLineWrapMode(no_wrap ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            if (!(c.style & WS_BORDER)) edit->setFrameShape(QFrame::NoFrame);
            edit->setPlainText(text);
            return edit;
        }
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly((c.style & ES_READONLY) != 0);
        edit->setFrame((c.style & WS_BORDER) != 0);
        return edit;
    }
    if (cls == "COMBOBOX") {
        // The template's height holds the box and its dropped list.
        auto* combo = new DropDownBox(parent);
        auto* style = new ComboStyle;
        style->setParent(combo);
        combo->setStyle(style);
        combo->setEditable((c.style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
        // The list takes the style's settings (a scroll bar, not scroll
        // arrows) when it is made: ask for it once the style is set.
        combo->view()->setTextElideMode(Qt::ElideNone);
        const int box = combo->sizeHint().height();
        combo->list_height = std::max(0, geometry.height() - box);
        geometry.setHeight(box);
        return combo;
    }
    if (cls == "LISTBOX") return new QListWidget(parent);
    if (cls == "SCROLLBAR") return new QScrollBar(Qt::Vertical, parent);
    if (WidgetFactory factory = class_factory(c.class_name)) {
        if (QWidget* w = factory(parent)) {
            if (w->parentWidget() != parent) w->setParent(parent);
            return w;
        }
    }
    return new QWidget(parent);
}

// A static text is never lower than one line of its font, and its template
// text, when it does not fit on one line, widens the control from its anchor
// (the right edge of a right-aligned text, the centre of a centred one) as far
// as the dialog allows. The template was laid out for the system font of its
// time; the fonts here are a little larger, and a label must not lose words.
void fit_static_text(const ControlTemplate& c, QWidget* w, const QRect& client) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || !label->pixmap().isNull()) return;
    const Style kind = c.style & SS_TYPEMASK;
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP) {
        return;
    }
    const QFontMetrics metrics(label->font());
    QRect g = label->geometry();
    if (g.height() < metrics.height()) g.setHeight(metrics.height());
    if (label->text() == QString::fromStdString(c.text) && !c.text.empty()) {
        const int needed = metrics.horizontalAdvance(label->text()) + 1;
        if (needed > g.width()) {
            const int extra = needed - g.width();
            if (kind == SS_RIGHT) {
                g.setLeft(std::max(client.left(), g.left() - extra));
            } else if (kind == SS_CENTER) {
                g.setLeft(std::max(client.left(), g.left() - extra / 2));
                g.setRight(std::min(client.right(), g.left() + needed - 1));
            } else {
                g.setRight(std::min(client.right(), g.left() + needed - 1));
            }
        }
    }
    label->setGeometry(g);
}

// Whether the widget could take the focus at all.
bool focusable(QWidget* w) {
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<QPushButton*>(w) ||
           qobject_cast<QComboBox*>(w);
}

}  // namespace

// ---- TDialog ----------------------------------------------------------------

TDialog::TDialog() = default;

TDialog::~TDialog() {
    // The widgets go first: their last events may still reach the objects.
    if (window_) {
        window_->forget();
        delete window_;
    }
    controls_.clear();
}

std::unique_ptr<TDialog> TDialog::New(const std::string& resource, const std::string& caption,
                                      TDialog* owner, std::shared_ptr<TFont> font) {
    std::unique_ptr<TDialog> d(new TDialog);
    d->resource_ = resource;
    d->caption_ = caption;
    d->owner_ = owner;
    d->font_ = std::move(font);
    if (const DialogTemplate* t = program_resources().dialog(resource)) {
        d->template_ = *t;
    } else {
        d->template_missing_ = true;
    }
    d->window_ = new Window(d.get(), owner ? owner->widget() : nullptr);
    d->window_->setWindowTitle(QString::fromStdString(caption));
    return d;
}

std::unique_ptr<TDialog> TDialog::New(int top, int left, int bottom, int right,
                                      const std::string& caption, TDialog* owner,
                                      std::shared_ptr<TFont> font) {
    std::unique_ptr<TDialog> d(new TDialog);
    d->caption_ = caption;
    d->owner_ = owner;
    d->font_ = std::move(font);
    d->top_ = top;
    d->left_ = left;
    d->bottom_ = bottom;
    d->right_ = right;
    d->window_ = new Window(d.get(), owner ? owner->widget() : nullptr);
    d->window_->setWindowTitle(QString::fromStdString(caption));
    return d;
}

QDialog* TDialog::widget() const { return window_; }

const DialogTemplate* TDialog::dialog_template() const { return template_ ? &*template_ : nullptr; }

void TDialog::SetIcon(const std::string& resource) {
    if (window_) window_->setWindowIcon(load_icon(resource));
}

void TDialog::bind_control(int id, std::unique_ptr<TControl> control) {
    control->id_ = id;
    control->dialog_ = this;
    TControl* raw = control.get();
    controls_.push_back(std::move(control));
    // A missing template is reported once, when the dialog is activated.
    if (template_ && !template_->control(id)) {
        raise_undefined_id(id);
        return;
    }
    // Bound after the controls exist: take the widget over at once.
    if (created_) {
        raw->widget_ = control_widget(id);
        if (raw->widget_) raw->attach(raw->widget_);
    }
}

void TDialog::unbind(TControl* control) {
    std::erase_if(controls_,
                  [&](const std::unique_ptr<TControl>& c) { return c.get() == control; });
}

QWidget* TDialog::control_widget(int id) const {
    for (const auto& [wid, w] : widgets_) {
        if (wid == id) return w;
    }
    return nullptr;
}

bool TDialog::create_controls() {
    const std::string name =
        template_ || template_missing_ ? "Resource: " + resource_ : "Title: " + caption_;
    if (template_missing_) {
        raise_cannot_create(name);
        return false;
    }
    if (template_) {
        for (const ControlTemplate& c : template_->controls) {
            if (!class_registered(c.class_name)) {
                raise_cannot_create(name);
                return false;
            }
        }
    }
    const QFont units_font = template_ ? template_font(template_->font_face, template_->font_points)
                                       : template_font("", 0);
    const BaseUnits units = base_units(units_font);
    const QRect client =
        template_ ? to_pixels(units, template_->x, template_->y, template_->cx, template_->cy)
                  : to_pixels(units, left_, top_, right_ - left_ + 1, bottom_ - top_ + 1);
    const Style style =
        template_ ? template_->style : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    window_->setWindowFlags(flags);
    window_->setFixedSize(client.size());
    window_->move(client.topLeft());
    window_->setFont(font_ ? font_->qfont() : units_font);

    QWidget* previous = nullptr;
    QWidget* first_tab_stop = nullptr;
    if (template_) {
        for (const ControlTemplate& c : template_->controls) {
            QRect geometry = to_pixels(units, c.x, c.y, c.cx, c.cy);
            QWidget* w = make_widget(c, window_, geometry);
            w->setGeometry(geometry);
            w->setObjectName(QStringLiteral("control_%1").arg(c.id));
            w->setEnabled(!(c.style & WS_DISABLED));
            if (focusable(w)) {
                w->setFocusPolicy((c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            }
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
            if (!first_tab_stop && (c.style & WS_TABSTOP) && (c.style & WS_VISIBLE) &&
                !(c.style & WS_DISABLED)) {
                first_tab_stop = w;
            }
            w->setVisible((c.style & WS_VISIBLE) != 0);
            widgets_.emplace_back(c.id, w);
        }
    }
    // A control without a text of its own is named by the static text next to
    // it in the template (the one before it, else the one after), as screen
    // readers expect.
    for (size_t i = 0; i < widgets_.size(); ++i) {
        QWidget* w = widgets_[i].second;
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QLineEdit*>(w) &&
            !qobject_cast<QPlainTextEdit*>(w)) {
            continue;
        }
        auto text_label = [&](size_t j) -> QLabel* {
            auto* label = qobject_cast<QLabel*>(widgets_[j].second);
            return label && !label->text().isEmpty() ? label : nullptr;
        };
        QLabel* label = i > 0 ? text_label(i - 1) : nullptr;
        if (!label && i + 1 < widgets_.size()) label = text_label(i + 1);
        if (label) w->setAccessibleName(label->text());
    }
    if (template_) {
        const QRect area(QPoint(0, 0), client.size());
        for (size_t i = 0; i < template_->controls.size(); ++i) {
            fit_static_text(template_->controls[i], widgets_[i].second, area);
        }
    }
    created_ = true;
    // The objects take their controls over, in the order they were bound.
    for (const auto& control : controls_) {
        if (QWidget* w = control_widget(control->id_)) {
            control->widget_ = w;
            control->attach(w);
        }
    }
    if (first_tab_stop) first_tab_stop->setFocus(Qt::OtherFocusReason);
    return true;
}

int TDialog::Activate(bool centered, Handler on_paint, Handler on_init) {
    if (!window_) return 0;
    if (!created_ && !create_controls()) return 0;
    QPointer<Window> window = window_;
    on_paint_ = std::move(on_paint);
    paint_pending_ = false;
    if (on_init) on_init();
    if (!window) return result_;
    window_->setWindowTitle(QString::fromStdString(caption_));
    // Centred on the screen, whatever the owner.
    window_->centred = centered;
    if (centered) window_->centre_on_screen();
    window_->setModal(true);
    fault::DialogRunning running;
    running_ = true;
    result_ = 0;
    window_->exec();
    running_ = false;
    on_paint_ = nullptr;
    return result_;
}

void TDialog::End(int result) {
    result_ = result;
    if (window_) window_->done(result);
}

void TDialog::paint_done() {
    paint_pending_ = false;
    if (!running_ || !on_paint_) return;
    Handler handler = on_paint_;
    handler();
}

}  // namespace kit
