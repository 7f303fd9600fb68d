// SPDX-License-Identifier: MIT
#include "platform/kit/editcell.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <optional>

#include "platform/date/date.h"
#include "platform/kit/browse.h"
#include "platform/kit/browseview.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/tone.h"
#include "platform/text/text.h"

namespace kit {
namespace {

// A character field holds this many characters at most (the name's width).
constexpr int kMaxText = 100;
constexpr int kToneHz = 500;
const QColor kEditorBack(128, 0, 0);
const QColor kEditorText(255, 255, 255);

// Keeps out what Windows-1252, the table's character set, cannot hold.
class Cp1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        for (const char32_t cp : input.toUcs4()) {
            if (!text::representable(cp)) return Invalid;
        }
        return Acceptable;
    }
};

// The editor: a frameless modal window holding one line of input.
class CellEditor : public QDialog {
  public:
    CellEditor(QWidget* parent, const QRect& global_cell, const QFont& font,
               const table::Value& value)
        : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), is_date_(value.index() == 1) {
        setModal(true);
        setObjectName("EDITCELL");
        setGeometry(global_cell);
        setFixedSize(global_cell.size());
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kEditorBack);
        pal.setColor(QPalette::Base, kEditorBack);
        pal.setColor(QPalette::Text, kEditorText);
        pal.setColor(QPalette::WindowText, kEditorText);
        setPalette(pal);
        setAutoFillBackground(true);

        edit_ = new QLineEdit(this);
        edit_->setFrame(false);
        edit_->setFont(font);
        edit_->setPalette(pal);
        edit_->setAutoFillBackground(true);
        edit_->setGeometry(0, 0, global_cell.width(), global_cell.height());
        if (is_date_) {
            // The dashes stand fixed; the digits are typed over blanks.
            edit_->setInputMask(date::century() ? "00-00-0000; " : "00-00-00; ");
            edit_->setText(QString::fromStdString(date::format(std::get<date::Date>(value))));
            edit_->setCursorPosition(0);
        } else {
            edit_->setMaxLength(kMaxText);
            edit_->setValidator(new Cp1252Validator(edit_));
            edit_->setText(QString::fromStdString(text::trim_right(std::get<std::string>(value))));
            edit_->setCursorPosition(edit_->text().size());
        }
        connect(edit_, &QLineEdit::inputRejected, this, [] { TONE(kToneHz, 1); });
        connect(edit_, &QLineEdit::returnPressed, this, &CellEditor::try_accept);
        edit_->setFocus(Qt::OtherFocusReason);
    }

    // The value Enter accepted; nullopt after Esc.
    const std::optional<table::Value>& accepted() const { return accepted_; }

  private:
    void try_accept() {
        if (is_date_) {
            const std::optional<date::Date> d = date::parse(edit_->displayText().toStdString());
            if (!d) {
                // No calendar date: refused, and the editor stays open.
                TONE(kToneHz, 1);
                return;
            }
            accepted_ = *d;
        } else {
            accepted_ = edit_->text().toStdString();
        }
        accept();
    }

    bool is_date_;
    QLineEdit* edit_ = nullptr;
    std::optional<table::Value> accepted_;
};

}  // namespace

void EDITCELL(TWBrowse& grid, int /*y*/, int x) {
    BrowseView* view = grid.view();
    if (view == nullptr) return;
    // 1. The column under x.
    const int col = view->column_at(x);
    const std::shared_ptr<TCColumn> column = view->column(col);
    if (!column || !column->data) return;

    // 2. The cell's present value; with no record there is nothing to hold
    // what is typed.
    RecordCursor& cursor = view->cursor();
    table::Value value = std::string();
    bool has_record = false;
    if (cursor.open()) {
        value = cursor.read(*column);
        has_record = !cursor.at_end();
    }

    // 3. The editor over the cell of the highlighted row.
    const QRect cell = view->cell_rect(view->highlighted_row(), col);
    const QRect global(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    std::optional<table::Value> accepted;
    {
        CellEditor editor(view->window(), global, view->font(), value);
        editor.exec();
        accepted = editor.accepted();
    }

    // 4. Store what Enter accepted.
    if (accepted && has_record && !cursor.write(*column, *accepted)) {
        ALERT("Write Error, Operation Cancelled", {"&OK"}, "Attention");
    }

    // 5. Count, draw and focus anew.
    view->take_record_count();
    view->refresh();
    view->setFocus(Qt::OtherFocusReason);
}

}  // namespace kit
