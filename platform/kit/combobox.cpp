// SPDX-License-Identifier: MIT
#include "platform/kit/combobox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

#include "platform/kit/dialog.h"

namespace kit {

namespace {

// Hands the chooser's keys and focus to the TComboBox.
class ChooserFilter : public QObject {
  public:
    ChooserFilter(TComboBox* chooser, QObject* parent) : QObject(parent), chooser_(chooser) {}

    // Focus-in empties the search text and still reaches the combo box; a key with Control, Alt or
    // Meta passes through unused; any other key that key_typed uses is swallowed, so the combo box
    // never handles it itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            chooser_->focus_in();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
                return false;
            }
            if (chooser_->key_typed(key->key(), key->text().toStdString())) return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TComboBox* chooser_;
};

QString upper(const std::string& s) { return QString::fromStdString(s).toUpper(); }

}  // namespace

TComboBox* TComboBox::ReDefine(int id, std::optional<std::string>& value,
                               std::vector<std::string> items, Handler on_change, TDialog& dialog) {
    std::unique_ptr<TComboBox> combo(new TComboBox);
    combo->value_ = &value;
    combo->items_ = std::move(items);
    combo->on_change_ = std::move(on_change);
    return dialog.bind(id, std::move(combo));
}

void TComboBox::attach(QWidget* widget) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo) return;
    combo->clear();
    for (const std::string& item : items_) combo->addItem(QString::fromStdString(item));
    // An unset value becomes the first item (an empty text without items).
    if (!value_->has_value()) *value_ = items_.empty() ? std::string() : items_.front();
    position_ = 0;
    // A value matching no item leaves position 0, and select_widget then sets index -1, so no item
    // is shown.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == **value_) {
            position_ = static_cast<int>(i) + 1;
            break;
        }
    }
    select_widget(position_);
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) { picked(index); });
    combo->installEventFilter(new ChooserFilter(this, combo));
}

void TComboBox::select_widget(int position) {
    if (auto* combo = qobject_cast<QComboBox*>(widget())) combo->setCurrentIndex(position - 1);
}

void TComboBox::take(int position) {
    position_ = position;
    *value_ = position >= 1 ? items_[static_cast<size_t>(position - 1)] : std::string();
}

void TComboBox::picked(int index0) {
    const int position = index0 + 1;
    if (position < 1 || position > static_cast<int>(items_.size())) return;
    // A repeat pick of the held item is ignored only while the value is non-empty.
    if (position == position_ && value_->has_value() && !(*value_)->empty()) return;
    take(position);
    if (on_change_) on_change_();
}

int TComboBox::find_prefix(const std::string& upper_prefix) const {
    const QString prefix = QString::fromStdString(upper_prefix);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (upper(items_[i]).startsWith(prefix)) return static_cast<int>(i) + 1;
    }
    return 0;
}

bool TComboBox::key_typed(int key, const std::string& text) {
    const bool backspace = key == Qt::Key_Backspace;
    const bool space = key == Qt::Key_Space;
    // A character is any text whose first byte is at or above 0x20 and not 0x7F, so the lead byte
    // of a multi-byte UTF-8 character counts as well.
    const bool character =
        !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F;
    if (!backspace && !space && !character) return false;
    // With no items the key is still reported as used, so the combo box never sees it.
    if (items_.empty()) return true;  // nothing to select

    const int before = position_;
    int selected = before;
    if (backspace) {
        QString s = QString::fromStdString(search_);
        // Chopping the QString removes one whole character, not one byte of a multi-byte sequence.
        if (!s.isEmpty()) s.chop(1);
        search_ = s.toStdString();
        if (search_.empty()) {
            selected = 1;
        } else if (int found = find_prefix(search_)) {
            selected = found;
        }
    } else if (space) {
        search_.clear();
        selected = 1;
    } else {
        search_ += upper(text).toStdString();
        // Example: items {"Apple","Apricot"}; typing a, p, r builds "APR" and moves from position
        // 1 to 2; a letter that matches nothing stays in the search text and leaves the selection
        // where it is.
        if (int found = find_prefix(search_)) selected = found;
    }
    // This only happens when nothing was held (position 0) and no item matched.
    if (selected < 1) return true;  // nothing selected, nothing found
    select_widget(selected);
    take(selected);
    if (selected != before && on_change_) on_change_();
    return true;
}

void TComboBox::focus_in() { search_.clear(); }

}  // namespace kit
