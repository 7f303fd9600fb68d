// SPDX-License-Identifier: MIT
#include "platform/kit/errordialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/kit/errorlog.h"
#include "platform/kit/shell.h"

namespace kit {

namespace {

// Reads the text as UTF-8, as QString::fromStdString does; every std::string that the dialog shows
// passes through here.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The error's particulars under its description, one a line.
QString details(const fault::Error& error) {
    // An item is left out when it holds 0 or an empty text. So an error without any of them gives
    // an empty text, and the constructor then hides the label.
    QStringList lines;
    if (error.subcode != 0) lines << QStringLiteral("Subcode: %1").arg(error.subcode);
    if (!error.operation.empty()) lines << QStringLiteral("Operation: ") + q(error.operation);
    if (!error.filename.empty()) lines << QStringLiteral("File: ") + q(error.filename);
    if (error.os_code != 0) lines << QStringLiteral("OS error: ") + q(os_error_text(error.os_code));
    return lines.join(QLatin1Char('\n'));
}

// Plain text keeps a "<" in a file name or operation from being read as markup. Word wrap breaks a
// long path over lines, and selection lets the user copy what is shown.
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

ErrorDialog::ErrorDialog(const fault::Error& error, const std::vector<std::string>& call_stack,
                         const std::string& log_path, const std::string& log_problem,
                         QWidget* parent)
    : QDialog(parent), log_path_(log_path) {
    // The widgets.
    auto* icon = new QLabel(this);
    // The icon comes at the size the style gives a message box's icon, so it matches the program's
    // other boxes.
    const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(icon_size, icon_size));
    icon->setAlignment(Qt::AlignTop);

    // An error without a description still gets a bold first line.
    QLabel* description = plain_label(
        error.description.empty() ? QStringLiteral("Unknown error") : q(error.description), this);
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);
    description->setObjectName(QStringLiteral("description"));

    QLabel* particulars = plain_label(details(error), this);
    particulars->setObjectName(QStringLiteral("details"));
    // Hidden when details() gave nothing, so no empty line stands between the description and the
    // call stack.
    particulars->setVisible(!particulars->text().isEmpty());

    auto* stack_title = new QLabel(QStringLiteral("Call stack:"), this);
    auto* stack = new QListWidget(this);
    stack->setObjectName(QStringLiteral("callstack"));
    for (const std::string& name : call_stack) stack->addItem(q(name));
    // The placeholder means row 0 always exists, so sizeHintForRow(0) below measures a real row.
    if (call_stack.empty()) stack->addItem(QStringLiteral("(none)"));
    stack->setSelectionMode(QAbstractItemView::NoSelection);
    stack->setFocusPolicy(Qt::NoFocus);
    // The list is never shorter than 3 rows or taller than 8; more names scroll. For example, 1
    // name with rows 20 pixels high and a 1-pixel frame gives 20 * 3 + 2 + 4 = 66 pixels.
    const int rows = std::clamp(static_cast<int>(call_stack.size()), 3, 8);
    stack->setFixedHeight(stack->sizeHintForRow(0) * rows + 2 * stack->frameWidth() + 4);

    QLabel* problem = nullptr;
    // The label exists only when write_error_log reported a problem.
    if (!log_problem.empty()) {
        problem =
            plain_label(QStringLiteral("Error.log could not be written: ") + q(log_problem), this);
        problem->setObjectName(QStringLiteral("logproblem"));
    }

    auto* see_log = new QPushButton(QStringLiteral("See Error.log file"), this);
    see_log->setAutoDefault(false);
    // The button is disabled when the log could not be written. Without auto-default, focus on it
    // does not make Enter open the log.
    see_log->setEnabled(log_problem.empty());
    auto* quit = new QPushButton(QStringLiteral("&Quit"), this);
    QPushButton* retry = nullptr;
    // Retry and Default are built only when the error allows them, so their pointers stay null
    // otherwise and are checked before use.
    if (error.can_retry) retry = new QPushButton(QStringLiteral("&Retry"), this);
    QPushButton* fallback = nullptr;
    if (error.can_default) fallback = new QPushButton(QStringLiteral("&Default"), this);

    // The places.
    auto* text_column = new QVBoxLayout;
    text_column->addWidget(description);
    text_column->addWidget(particulars);
    text_column->addSpacing(6);
    text_column->addWidget(stack_title);
    text_column->addWidget(stack);
    // The log problem sits last in the column, under the call stack.
    if (problem != nullptr) text_column->addWidget(problem);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    // Stretch 1 gives the text column all the spare width; the icon keeps its own.
    top->addLayout(text_column, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(see_log);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    // The log button stands alone at the left, and the choices sit together at the right.
    if (retry != nullptr) buttons->addWidget(retry);
    if (fallback != nullptr) buttons->addWidget(fallback);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Wide enough for a path in the details without crowding the buttons.
    setMinimumWidth(std::max(460, layout->minimumSize().width()));

    // The connections.
    connect(see_log, &QPushButton::clicked, this, &ErrorDialog::show_log);
    // Each choice goes through choose(), which records it before closing the dialog.
    connect(quit, &QPushButton::clicked, this, [this] { choose(ErrorChoice::Quit); });
    if (retry != nullptr) {
        connect(retry, &QPushButton::clicked, this, [this] { choose(ErrorChoice::Retry); });
    }
    if (fallback != nullptr) {
        connect(fallback, &QPushButton::clicked, this, [this] { choose(ErrorChoice::Default); });
    }

    // The title, the default button and the focus: Enter quits, the one
    // choice that every error allows.
    setWindowTitle(QStringLiteral("Error"));
    setModal(true);
    quit->setDefault(true);
    quit->setFocus();
}

// The choice is stored first, then accept() makes exec() return Accepted. Only then does
// show_error_dialog read choice().
void ErrorDialog::choose(ErrorChoice choice) {
    choice_ = choice;
    accept();
}

// The log opens in the desktop's viewer; the dialog stays, so the user can
// read the log and still choose.
void ErrorDialog::show_log() { SHELLEXECUTE(this, "open", log_path_, "", "", SW_SHOWNORMAL); }

ErrorChoice show_error_dialog(const fault::Error& error, const std::vector<std::string>& call_stack,
                              const std::string& log_path, const std::string& log_problem) {
    // The active window may be null, and the dialog is then top-level.
    ErrorDialog dialog(error, call_stack, log_path, log_problem, QApplication::activeWindow());
    // Esc and the close box reject the dialog without a choice: that is Quit.
    if (dialog.exec() != QDialog::Accepted) return ErrorChoice::Quit;
    return dialog.choice();
}

}  // namespace kit
