// SPDX-License-Identifier: MIT
#include "platform/kit/multiget.h"

#include <QEvent>
#include <QPlainTextEdit>

#include "platform/kit/dialog.h"

namespace kit {

namespace {

// Turns each CR LF pair into the widget's "\n" line break. GetText turns it back, so "a\r\nb"
// shows as two lines and returns as "a\r\nb".
QString to_widget_text(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// Writes the text back through Assign on focus loss and after every key release. It returns the
// base filter's result, so the edit still receives each event.
class MultiGetFilter : public QObject {
  public:
    MultiGetFilter(TMultiGet* get, QObject* parent) : QObject(parent), get_(get) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::KeyRelease) {
            get_->Assign();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TMultiGet* get_;
};

}  // namespace

// Builds the control with its closure and flag, then moves its ownership into the dialog's bind.
// The pointer returned is whatever bind yields.
TMultiGet* TMultiGet::ReDefine(int id, GetSet value, TDialog& dialog, bool read_only) {
    std::unique_ptr<TMultiGet> get(new TMultiGet);
    get->value_ = std::move(value);
    get->read_only_flag_ = read_only;
    return dialog.bind(id, std::move(get));
}

// Widgets other than a QPlainTextEdit are left untouched. The isReadOnly test comes after the flag
// is applied, so it covers both the flag and a widget that was already read-only.
void TMultiGet::attach(QWidget* widget) {
    auto* edit = qobject_cast<QPlainTextEdit*>(widget);
    if (!edit) return;
    // No limit: the whole text fits.
    edit->setMaximumBlockCount(0);
    if (read_only_flag_) edit->setReadOnly(true);
    if (edit->isReadOnly()) {
        // Read-only still lets the user select and copy.
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setPlainText(value_ ? to_widget_text(value_(std::nullopt)) : QString());
    // The filter's parent is the edit, so Qt deletes it along with the edit.
    edit->installEventFilter(new MultiGetFilter(this, edit));
}

std::string TMultiGet::GetText() const {
    auto* edit = qobject_cast<QPlainTextEdit*>(widget());
    // Until a widget is attached, the text comes from the closure instead.
    if (!edit) return value_ ? value_(std::nullopt) : std::string();
    QString s = edit->toPlainText();
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s.toStdString();
}

bool TMultiGet::read_only() const {
    auto* edit = qobject_cast<QPlainTextEdit*>(widget());
    return edit ? edit->isReadOnly() : read_only_flag_;
}

void TMultiGet::Assign() {
    // Does nothing before attach or without a closure, so filter events can never call an empty
    // closure.
    if (!value_ || !widget()) return;
    value_(GetText());
}

}  // namespace kit
