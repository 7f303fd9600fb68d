// SPDX-License-Identifier: MIT
// What the kit's tests share: catching the kit's errors, running a dialog.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace kit {
class TDialog;
}

namespace kit_test {

struct Caught {
    std::string description;
    std::string details;  // "Operation: ..." as the error dialog shows it
};

// While it lives, the working directory is a fresh temporary one (where the
// error handler writes Error.log), and every error dialog that comes up is
// read and answered with "&Default".
class ErrorCatcher {
  public:
    ErrorCatcher();
    ~ErrorCatcher();
    // The errors caught since the last call.
    std::vector<Caught> take();

  private:
    QTemporaryDir dir_;
    QString previous_dir_;
    std::unique_ptr<QTimer> timer_;
};

// Activates the dialog (centred) and, once it shows, runs body inside its
// modal loop; then ends the dialog unless body did. Returns Activate's result.
int run_modal(kit::TDialog& dialog, const std::function<void()>& body);

}  // namespace kit_test
