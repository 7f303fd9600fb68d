// SPDX-License-Identifier: MIT
#include "platform/kit/say.h"

#include <QLabel>

#include "platform/kit/dialog.h"
#include "platform/kit/font.h"

namespace kit {

// The new TSay gets its source, colour and font before dialog.bind takes ownership of it; the
// pointer returned is whatever bind returns, and attach later applies the stored values to the
// widget.
TSay* TSay::ReDefine(int id, TextSource source, TDialog& dialog, std::optional<Color> text_color,
                     std::shared_ptr<TFont> font) {
    std::unique_ptr<TSay> say(new TSay);
    say->source_ = std::move(source);
    say->color_ = text_color;
    say->font_ = std::move(font);
    return dialog.bind(id, std::move(say));
}

// A widget that is no QLabel is left untouched. The source, when present, is read once here and
// kept in text_; with no source and no earlier SetText, text_ stays empty and the label keeps its
// template text.
void TSay::attach(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    label->setTextFormat(Qt::PlainText);
    // A text wider than the control wraps; the control's height clips it.
    label->setWordWrap(true);
    if (font_) label->setFont(font_->qfont());
    if (color_) SetColor(*color_);
    if (source_) {
        text_ = source_();
    }
    if (text_) label->setText(QString::fromStdString(*text_));
}

void TSay::SetText(const std::string& value) {
    text_ = value;
    if (auto* label = qobject_cast<QLabel*>(widget())) {
        label->setText(QString::fromStdString(value));
        // Shown at once, not at the next turn of the event loop.
        if (label->isVisible()) label->repaint();
    }
}

// Goes through SetText, so the new text is also stored and repainted at once.
void TSay::Refresh() {
    if (!source_) return;
    SetText(source_());
}

// Before a QLabel is attached, the last stored text is returned, or an empty string.
std::string TSay::GetText() const {
    if (auto* label = qobject_cast<QLabel*>(widget())) return label->text().toStdString();
    return text_.value_or(std::string());
}

void TSay::SetColor(Color text_color) {
    color_ = text_color;
    if (QWidget* w = widget()) {
        QPalette palette = w->palette();
        // Only the WindowText role changes; the other palette colours stay.
        palette.setColor(QPalette::WindowText, QColor(GetRValue(text_color), GetGValue(text_color),
                                                      GetBValue(text_color)));
        w->setPalette(palette);
    }
}

void TSay::SetFont(std::shared_ptr<TFont> font) {
    font_ = std::move(font);
    if (QWidget* w = widget(); w && font_) w->setFont(font_->qfont());
}

}  // namespace kit
