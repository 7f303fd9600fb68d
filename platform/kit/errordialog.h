// SPDX-License-Identifier: MIT
// The error handler's dialog: the error's description and the program's
// call stack, with the choices the error allows and a way to the log.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/fault/fault.h"

namespace kit {

enum class ErrorChoice { Quit, Retry, Default };

class ErrorDialog : public QDialog {
    Q_OBJECT
  public:
    // "&Retry" shows only when the error allows a retry, "&Default" only
    // when it allows a default; "&Quit" always. log_problem, when not empty,
    // says why the log could not be written.
    ErrorDialog(const fault::Error& error, const std::vector<std::string>& call_stack,
                const std::string& log_path, const std::string& log_problem,
                QWidget* parent = nullptr);

    // What the user chose; closing the dialog (Esc, the close box) is Quit.
    ErrorChoice choice() const { return choice_; }

  private:
    void choose(ErrorChoice choice);
    void show_log();

    std::string log_path_;
    ErrorChoice choice_ = ErrorChoice::Quit;
};

// Shows the dialog modal, owned by the active window, and returns the choice.
ErrorChoice show_error_dialog(const fault::Error& error, const std::vector<std::string>& call_stack,
                              const std::string& log_path, const std::string& log_problem);

}  // namespace kit
