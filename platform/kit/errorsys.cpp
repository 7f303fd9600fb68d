// SPDX-License-Identifier: MIT
#include "platform/kit/errorsys.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "platform/date/date.h"
#include "platform/fault/callstack.h"
#include "platform/kit/errordialog.h"
#include "platform/kit/errorlog.h"
#include "platform/kit/shell.h"

namespace kit {

namespace {

// Set once the program is on its way out: a fault met while the tables are
// being closed must not bring up another dialog.
bool quitting = false;

// Every open table closed, so that nothing pending is lost, then the end.
[[noreturn]] void quit_program() {
    quitting = true;
    table::DBCLOSEALL();
    std::fflush(nullptr);
    std::exit(1);
}

}  // namespace

void ERRORSYS() { fault::set_handler(handle_error); }

fault::Answer handle_error(const fault::Error& error) {
    if (quitting) return fault::Answer::Default;

    ErrorReport report;
    report.error = error;
    report.when = date::now_text();
    report.program = GETMODULEFILENAME(GETINSTANCE());
    report.call_stack = fault::call_stack();
    report.areas = table::open_areas();
    const std::string log_path =
        QDir::current().absoluteFilePath(QStringLiteral("Error.log")).toStdString();
    const std::string log_problem = write_error_log(log_path, report);

    // Without a GUI there is nobody to ask: the report goes to the standard
    // error and the program ends as after Quit.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fputs(format_error_log(report).c_str(), stderr);
        quit_program();
    }

    switch (show_error_dialog(error, report.call_stack, log_path, log_problem)) {
        case ErrorChoice::Retry:
            // A retry has something to come back to only inside a dialog of
            // the program; before the first one it ends the program.
            if (error.can_retry && fault::running_dialogs() > 0) return fault::Answer::Retry;
            break;
        case ErrorChoice::Default:
            if (error.can_default) return fault::Answer::Default;
            break;
        case ErrorChoice::Quit:
            break;
    }
    quit_program();
}

}  // namespace kit
