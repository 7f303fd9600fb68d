// SPDX-License-Identifier: MIT
// Test main for widget tests: one QApplication for the whole program, on the
// offscreen platform unless the caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>

// Qt and the system's font and display libraries keep caches for the life of
// the process that leak detection would report at every exit; the address
// and undefined-behaviour checks stay on for these programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
