// SPDX-License-Identifier: MIT
#include "platform/kit/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kit {

namespace {

// The program's texts break their lines with a lone CR; a CR LF pair is one
// break as well.
QString box_text(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// A modal box owned by the active window (none before the first dialog).
// The text is shown as it stands: a "<" in a cat's name is no markup.
void prepare(QMessageBox& box, QMessageBox::Icon icon, const std::string& text,
             const std::string& caption) {
    box.setIcon(icon);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(box_text(text));
    box.setWindowModality(Qt::ApplicationModal);
}

void show_ok_box(QMessageBox::Icon icon, const std::string& text, const std::string& caption) {
    QMessageBox box(QApplication::activeWindow());
    prepare(box, icon, text, caption);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void MSGINFO(const std::string& text, const std::string& caption) {
    show_ok_box(QMessageBox::Information, text, caption);
}

void MSGSTOP(const std::string& text, const std::string& caption) {
    show_ok_box(QMessageBox::Critical, text, caption);
}

bool MSGNOYES(const std::string& text, const std::string& caption) {
    QMessageBox box(QApplication::activeWindow());
    prepare(box, QMessageBox::Question, text, caption);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    // No is both the default button and the focus, so Enter and Space answer
    // No; Esc and the close box answer No as well.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    no->setFocus();
    box.exec();
    return box.clickedButton() == yes;
}

int ALERT(const std::string& text, const std::vector<std::string>& options,
          const std::string& caption) {
    QMessageBox box(QApplication::activeWindow());
    prepare(box, QMessageBox::Warning, text, caption);
    // A box always has a button to answer with.
    const std::vector<std::string> labels =
        options.empty() ? std::vector<std::string>{"&OK"} : options;
    std::vector<QPushButton*> buttons;
    for (const std::string& option : labels) {
        buttons.push_back(box.addButton(QString::fromStdString(option), QMessageBox::AcceptRole));
    }
    // Esc and the close box press no option: they press this unseen button,
    // which answers 0.
    QPushButton* closed = box.addButton(QMessageBox::Cancel);
    closed->hide();
    box.setEscapeButton(closed);
    box.setDefaultButton(buttons.front());
    buttons.front()->setFocus();
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace kit
