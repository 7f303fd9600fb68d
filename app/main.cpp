// SPDX-License-Identifier: MIT
// The program's start: the application object, the error handler, then the
// main function, whose result is the exit status.
#include <QApplication>

#include "app/felimetro.h"
#include "platform/kit/errorsys.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FELIMETRO"));
    QApplication::setOrganizationName(QStringLiteral("Zendra's Cattery"));
    kit::ERRORSYS();
    return app::FELIMETRO();
}
